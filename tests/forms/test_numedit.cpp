// TNumEdit in the Brazilian locale, in a real window: the reading rule, the key filter over a
// table of (text, caret, selection, key) -> (text, caret, beeps), the text on focus and without
// it, the range check on leaving, and the disabled colour.
#include "forms/tnumedit.h"
#include "ui/beep.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace korva;
using namespace korva::forms;
using namespace Qt::StringLiterals;

namespace {

struct Window
{
    QWidget widget;
    TNumEdit* num = nullptr;
    QLineEdit* other = nullptr;

    Window()
    {
        auto* layout = new QVBoxLayout(&widget);
        num = new TNumEdit(&widget);
        num->setObjectName(u"NumEdit1"_s);
        num->setFixedWidth(200);
        other = new QLineEdit(&widget);
        layout->addWidget(num);
        layout->addWidget(other);
        widget.show();
        widget.activateWindow();
        if (!QTest::qWaitForWindowActive(&widget))
            qWarning("window not active");
        // Start elsewhere, so that focusNum() is a real entry into the box.
        other->setFocus(Qt::TabFocusReason);
    }

    void focusNum()
    {
        num->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(num->hasFocus());
    }
    void leaveNum() { other->setFocus(Qt::TabFocusReason); }
};

// Counts beeps while it lives.
struct BeepCounter
{
    int count = 0;
    BeepCounter() { ui::setBeepHook([this] { ++count; }); }
    ~BeepCounter() { ui::setBeepHook({}); }
};

void press(QWidget* target, const QString& key)
{
    if (key == u"BS"_s)
        QTest::keyClick(target, Qt::Key_Backspace);
    else if (key == u"Enter"_s)
        QTest::keyClick(target, Qt::Key_Return);
    else if (key.startsWith(u"Ctrl+"_s))
        QTest::keyClick(target, Qt::Key(Qt::Key_A + (key.at(5).unicode() - u'A')), Qt::ControlModifier);
    else
        QTest::keyClick(target, key.at(0).toLatin1());
}

} // namespace

class TestNumEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readingRule_data();
    void readingRule();
    void keyFilter_data();
    void keyFilter();
    void textThatDoesNotFitIsRefused();
    void focusedAndUnfocusedText();
    void mouseClickThatFocusesSelectsAll();
    void rangeCheck_data();
    void rangeCheck();
    void disabledPaintsGrey();
    void alignmentPosition_data();
    void alignmentPosition();
};

void TestNumEdit::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TestNumEdit::readingRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("thousands separators skipped") << u"1.234,5"_s << 1234.5;
    QTest::newRow("leading minus") << u"-12,50"_s << -12.5;
    QTest::newRow("minus elsewhere ignored") << u"1-2"_s << 12.0;
    QTest::newRow("second separator skipped") << u"1,2,3"_s << 1.23;
    QTest::newRow("letters and blanks skipped") << u" 4a5 "_s << 45.0;
    QTest::newRow("minus alone") << u"-"_s << 0.0;
    QTest::newRow("trailing separator") << u"5,"_s << 5.0;
    QTest::newRow("leading separator") << u",5"_s << 0.5;
    QTest::newRow("only letters") << u"abc"_s << 0.0;
    QTest::newRow("placeholder name reads 0") << u"NumEdit1"_s << 0.0;
}

void TestNumEdit::readingRule()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    TNumEdit num;
    num.setObjectName(u"NumEdit1"_s);
    num.setText(text);
    QCOMPARE(num.Value(), value);
}

void TestNumEdit::keyFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selectionLength"); // from the caret; -1 selects the whole text
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<int>("beeps");

    QTest::newRow("digit goes in") << u"12"_s << 2 << 0 << 2 << u"3"_s << u"123"_s << 3 << 0;
    QTest::newRow("comma inserts the separator") << u"12"_s << 2 << 0 << 2 << u","_s << u"12,"_s << 3 << 0;
    QTest::newRow("dot acts as comma") << u"12"_s << 2 << 0 << 2 << u"."_s << u"12,"_s << 3 << 0;
    QTest::newRow("separator with 0 decimals beeps") << u"12"_s << 2 << 0 << 0 << u","_s << u"12"_s << 2 << 1;
    QTest::newRow("minus makes negative") << u"12"_s << 1 << 0 << 2 << u"-"_s << u"-12"_s << 2 << 0;
    QTest::newRow("minus again makes positive") << u"-12"_s << 2 << 0 << 2 << u"-"_s << u"12"_s << 1 << 0;
    QTest::newRow("minus on zero does nothing") << u"0"_s << 1 << 0 << 2 << u"-"_s << u"0"_s << 1 << 0;
    QTest::newRow("minus on whole selection replaces") << u"12"_s << 0 << -1 << 2 << u"-"_s << u"-"_s << 1 << 0;
    QTest::newRow("nothing in front of the minus") << u"-5"_s << 0 << 0 << 2 << u"7"_s << u"-5"_s << 0 << 1;
    QTest::newRow("full decimals at the end beep") << u"1,23"_s << 4 << 0 << 2 << u"4"_s << u"1,23"_s << 4 << 1;
    QTest::newRow("full decimals shift right") << u"1,23"_s << 2 << 0 << 2 << u"9"_s << u"1,92"_s << 3 << 0;
    QTest::newRow("backspace in full decimals") << u"1,23"_s << 4 << 0 << 2 << u"BS"_s << u"1,2"_s << 3 << 0;
    QTest::newRow("copy in full decimals is quiet") << u"1,23"_s << 4 << 0 << 2 << u"Ctrl+C"_s << u"1,23"_s << 4 << 0;
    QTest::newRow("separator cuts to the decimals") << u"123456"_s << 1 << 0 << 2 << u","_s << u"1,23"_s << 2 << 0;
    QTest::newRow("second separator jumps past the first") << u"1,5"_s << 0 << 0 << 2 << u","_s << u"1,5"_s << 2 << 0;
    QTest::newRow("separator on whole selection replaces") << u"12"_s << 0 << -1 << 2 << u","_s << u","_s << 1 << 0;
    QTest::newRow("digit replaces a selection") << u"123"_s << 1 << 1 << 2 << u"9"_s << u"193"_s << 2 << 0;
    QTest::newRow("letter beeps") << u"12"_s << 2 << 0 << 2 << u"a"_s << u"12"_s << 2 << 1;
    QTest::newRow("blank beeps") << u"12"_s << 1 << 0 << 2 << u" "_s << u"12"_s << 1 << 1;
    QTest::newRow("Enter beeps") << u"12"_s << 2 << 0 << 2 << u"Enter"_s << u"12"_s << 2 << 1;
    QTest::newRow("Ctrl+A beeps") << u"12"_s << 2 << 0 << 2 << u"Ctrl+A"_s << u"12"_s << 2 << 1;
}

void TestNumEdit::keyFilter()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, selectionLength);
    QFETCH(int, decimals);
    QFETCH(QString, key);
    QFETCH(QString, textAfter);
    QFETCH(int, caretAfter);
    QFETCH(int, beeps);
    Window w;
    w.num->SetDecimals(decimals);
    w.focusNum();
    w.num->setText(text);
    if (selectionLength < 0)
        w.num->selectAll();
    else if (selectionLength > 0)
        w.num->setSelection(caret, selectionLength);
    else
        w.num->setCursorPosition(caret);
    BeepCounter beeper;
    press(w.num, key);
    QCOMPARE(w.num->text(), textAfter);
    QCOMPARE(w.num->cursorPosition(), caretAfter);
    QCOMPARE(beeper.count, beeps);
}

void TestNumEdit::textThatDoesNotFitIsRefused()
{
    Window w;
    w.num->setFixedWidth(40);
    w.focusNum();
    w.num->setText(QString());
    BeepCounter beeper;
    QTest::keyClicks(w.num, u"123456789012"_s);
    QVERIFY(beeper.count > 0);
    QVERIFY(w.num->text().size() < 12);
    QVERIFY(u"123456789012"_s.startsWith(w.num->text())); // what fits stayed, nothing scrolled in
}

void TestNumEdit::focusedAndUnfocusedText()
{
    Window w;
    QCOMPARE(w.num->paintedText(), u"0,00"_s); // empty text
    w.num->SetValue(1234.5);
    QCOMPARE(w.num->text(), u"1234,50"_s);
    QCOMPARE(w.num->paintedText(), u"1.234,50"_s);
    w.num->SetShowSeparator(false);
    QCOMPARE(w.num->paintedText(), u"1234,50"_s);
    w.num->SetShowSeparator(true);
    w.num->setText(u"-1.234,5"_s); // typed freely (e.g. pasted)
    w.focusNum();
    QCOMPARE(w.num->text(), u"-1234,50"_s); // normalised on arrival
    QCOMPARE(w.num->selectedText(), w.num->text());
    w.num->SetDecimals(0);
    QCOMPARE(w.num->text(), u"-1235"_s); // rounded half away from zero
    QCOMPARE(w.num->selectedText(), w.num->text());
    w.num->SetValue(-0.001);
    QCOMPARE(w.num->text(), u"0"_s); // no "-0"
}

void TestNumEdit::mouseClickThatFocusesSelectsAll()
{
    Window w;
    w.num->SetValue(42);
    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());
    QTest::mouseClick(w.num, Qt::LeftButton, {}, QPoint(150, w.num->height() / 2));
    QVERIFY(w.num->hasFocus());
    QCOMPARE(w.num->selectedText(), u"42,00"_s);
    QTest::mouseClick(w.num, Qt::LeftButton, {}, QPoint(150, w.num->height() / 2));
    QVERIFY(!w.num->hasSelectedText()); // a click once focused just places the caret
}

void TestNumEdit::rangeCheck_data()
{
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<bool>("passes");
    QTest::newRow("above range, handler") << 1.0 << 10.0 << 11.0 << true << false;
    QTest::newRow("above range, beep") << 1.0 << 10.0 << 11.0 << false << false;
    QTest::newRow("bounds inclusive") << 1.0 << 10.0 << 10.0 << true << true;
    QTest::newRow("no range") << 0.0 << 0.0 << -99.0 << true << true;
    QTest::newRow("only max set, negative fails") << 0.0 << 10.0 << -1.0 << true << false;
}

void TestNumEdit::rangeCheck()
{
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(double, value);
    QFETCH(bool, withHandler);
    QFETCH(bool, passes);
    Window w;
    int outOfRange = 0, exits = 0, enters = 0;
    w.num->SetMinValue(minValue);
    w.num->SetMaxValue(maxValue);
    if (withHandler)
        w.num->OnOutOfRange = [&](QObject* sender) { outOfRange += sender == w.num; };
    w.num->OnExit = [&](QObject*) { ++exits; };
    w.num->OnEnter = [&](QObject*) { ++enters; };
    w.focusNum();
    w.num->SetValue(value);
    w.num->setCursorPosition(0);
    BeepCounter beeper;
    w.leaveNum();
    QCOMPARE(w.num->hasFocus(), !passes);
    QCOMPARE(exits, passes ? 1 : 0);
    QCOMPARE(enters, 1); // getting the focus back is not a new entry
    QCOMPARE(outOfRange, !passes && withHandler ? 1 : 0);
    QCOMPARE(beeper.count, !passes && !withHandler ? 1 : 0);
    if (!passes)
        QCOMPARE(w.num->selectedText(), w.num->text());
}

void TestNumEdit::disabledPaintsGrey()
{
    Window w;
    w.num->SetValue(8888888);
    w.num->setFixedHeight(30);
    QFont big = w.num->font();
    big.setPixelSize(20);
    big.setBold(true);
    w.num->setFont(big);
    auto darkest = [&] {
        const QImage image = w.num->grab().toImage();
        int best = 255;
        for (int y = 4; y < image.height() - 4; ++y)
            for (int x = 4; x < image.width() - 4; ++x)
                best = std::min(best, qGray(image.pixel(x, y)));
        return best;
    };
    const int enabled = darkest();
    w.num->setEnabled(false);
    const int disabled = darkest();
    QVERIFY2(enabled < 60, qPrintable(QString::number(enabled)));
    QVERIFY2(disabled > enabled + 60, qPrintable(QString::number(disabled)));
}

void TestNumEdit::alignmentPosition_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("x");
    // Box [0, 100), text 30 wide, margin 2.
    QTest::newRow("left") << int(numedit::Align::Left) << 2;
    QTest::newRow("right") << int(numedit::Align::Right) << 67;
    QTest::newRow("centre") << int(numedit::Align::Center) << 35;
}

void TestNumEdit::alignmentPosition()
{
    QFETCH(int, alignment);
    QFETCH(int, x);
    QCOMPARE(numedit::textLeft(numedit::Align(alignment), 0, 100, 30, 2), x);
}

QTEST_MAIN(TestNumEdit)
#include "test_numedit.moc"
