// TF_Print_Form5 in a real window: the guard (commit the editor, refuse a re-entrant click
// silently, recover after a failing handler), Alt+V and Alt+I through it, no Esc, the Enter rule,
// the toolbar, and the translated captions switching with the dispatcher.
#include "forms/tf_print_form5.h"
#include "i18n/languagedispatcher.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/speedbutton.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <stdexcept>

using namespace korva;
using namespace korva::forms;
using namespace Qt::StringLiterals;

namespace {

// A report window as the balance sheet builds one: both buttons bound to its B_VisualizaClick,
// which calls the base first and tells print from preview by Sender. The edit commits its value
// only when it loses the focus.
class F_Report : public TF_Print_Form5
{
public:
    F_Report()
    {
        auto* layout = new QVBoxLayout(body());
        edit = new QLineEdit(body());
        next = new QLineEdit(body());
        memo = new QPlainTextEdit(body());
        layout->addWidget(edit);
        layout->addWidget(next);
        layout->addWidget(memo);
        connect(edit, &QLineEdit::editingFinished, this, [this] { committed = edit->text(); });
        B_Imprime->setOnClick(bind(&TF_Print_Form5::B_VisualizaClick));
    }

    void B_VisualizaClick(QObject* Sender) override
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        runs << Sender->objectName() + u':' + committed;
        if (failNext) {
            failNext = false;
            throw std::runtime_error("consulta falhou");
        }
        if (clickAgainWhileRunning) {
            clickAgainWhileRunning = false;
            // A long query that processes messages meanwhile: the user clicks again.
            QTimer::singleShot(0, B_Visualiza, [this] { QTest::mouseClick(B_Visualiza, Qt::LeftButton); });
            QTimer::singleShot(0, B_Imprime, [this] { QTest::mouseClick(B_Imprime, Qt::LeftButton); });
            QTest::qWait(50);
        }
    }

    QLineEdit* edit;
    QLineEdit* next;
    QPlainTextEdit* memo;
    QString committed;
    QStringList runs;
    bool failNext = false;
    bool clickAgainWhileRunning = false;
};

std::unique_ptr<F_Report> showReport()
{
    std::unique_ptr<F_Report> form(ui::Form::create<F_Report>());
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("window not active");
    form->edit->setFocus();
    return form;
}

} // namespace

class TestPrintForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void clickCommitsTheEditorFirst();
    void reentrantClickIsRefusedSilently();
    void failingHandlerLeavesTheGuardUsable();
    void acceleratorsGoThroughTheGuard_data();
    void acceleratorsGoThroughTheGuard();
    void escDoesNothingEnterMoves();
    void toolbarAndClosing();
    void configureRunsThePrinterDialog();
    void languages_data();
    void languages();

private:
    QStringList m_errors;
    std::unique_ptr<ui::ScopedExceptionHandler> m_handler;
};

void TestPrintForm::init()
{
    m_errors.clear();
    m_handler = std::make_unique<ui::ScopedExceptionHandler>(
        [this](std::exception_ptr e) { m_errors << ui::exceptionText(e); });
}

void TestPrintForm::clickCommitsTheEditorFirst()
{
    auto form = showReport();
    QTRY_VERIFY(form->edit->hasFocus());
    QTest::keyClicks(form->edit, u"31/12/2026"_s);
    QCOMPARE(form->committed, QString()); // still being edited
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QCOMPARE(form->runs, QStringList{u"B_Visualiza:31/12/2026"_s});
    QVERIFY(!form->edit->hasFocus()); // focus is not given back
    QVERIFY(m_errors.isEmpty());
}

void TestPrintForm::reentrantClickIsRefusedSilently()
{
    auto form = showReport();
    ui::ScopedMessageResponder boxes;
    form->clickAgainWhileRunning = true;
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QCOMPARE(form->runs.size(), 1); // neither the second preview nor the print click ran
    QVERIFY(boxes.requests().empty());
    QVERIFY(m_errors.isEmpty());
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton); // done: the next click runs
    QCOMPARE(form->runs.size(), 2);
    QCOMPARE(form->runs.last(), u"B_Imprime:"_s);
}

void TestPrintForm::failingHandlerLeavesTheGuardUsable()
{
    auto form = showReport();
    form->failNext = true;
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QCOMPARE(m_errors, QStringList{u"consulta falhou"_s}); // passed on to the handler of errors
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QCOMPARE(form->runs.size(), 2);
    QCOMPARE(m_errors.size(), 1);
}

void TestPrintForm::acceleratorsGoThroughTheGuard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("sender");
    QTest::newRow("Alt+V") << int(Qt::Key_V) << u"B_Visualiza"_s;
    QTest::newRow("Alt+I") << int(Qt::Key_I) << u"B_Imprime"_s;
}

void TestPrintForm::acceleratorsGoThroughTheGuard()
{
    QFETCH(int, key);
    QFETCH(QString, sender);
    auto form = showReport();
    QTRY_VERIFY(form->edit->hasFocus());
    QTest::keyClicks(form->edit, u"7"_s);
    QTest::keyClick(form->edit, Qt::Key(key), Qt::AltModifier);
    QCOMPARE(form->runs, QStringList{sender + u":7"_s}); // the guard committed the edit first
    QVERIFY(!form->edit->hasFocus());
}

void TestPrintForm::escDoesNothingEnterMoves()
{
    auto form = showReport();
    QTRY_VERIFY(form->edit->hasFocus());
    QTest::keyClick(form->edit, Qt::Key_Escape);
    QVERIFY(form->isVisible());
    QTest::keyClick(form->edit, Qt::Key_Return);
    QVERIFY(form->next->hasFocus());
    form->memo->setFocus();
    QTest::keyClick(form->memo, Qt::Key_Return);
    QVERIFY(form->memo->hasFocus());
    QCOMPARE(form->memo->toPlainText(), u"\n"_s);
}

void TestPrintForm::toolbarAndClosing()
{
    auto form = showReport();
    QVERIFY(form->B_Visualiza->isVisible());
    QVERIFY(form->B_Imprime->isVisible());
    QVERIFY(!form->B_Exportar->isVisible());
    QVERIFY(!form->B_Envia->isVisible());
    QCOMPARE(form->B_Exportar->caption(), u"E&xportar"_s);
    QCOMPARE(form->B_Imprime->mapTo(form->ToolBar1, QPoint(0, 0)).x(), 65);
    QCOMPARE(form->ToolButton1->width(), 8);
    QCOMPARE(form->windowTitle(), u"Relatorio"_s);
    QCOMPARE(form->size(), QSize(481, 199));
    QTest::keyClick(form->edit, Qt::Key_S, Qt::AltModifier);
    QVERIFY(!form->isVisible());
    form->show();
    form->ToolButton6Click(form.get());
    QVERIFY(!form->isVisible());
}

void TestPrintForm::configureRunsThePrinterDialog()
{
    auto form = showReport();
    bool shown = false;
    bool pageRange = false;
    QTimer::singleShot(0, form.get(), [&] {
        QPrintDialog* dialog = form->PrintDialog1();
        shown = dialog->isVisible();
        pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
        dialog->reject();
    });
    form->B_ConfiguraClick(form.get());
    QVERIFY(shown);
    QVERIFY(pageRange);
}

void TestPrintForm::languages_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts"); // title, then caption and hint of each button
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("warningTitle");
    QTest::newRow("Spanish") << 2
                             << QStringList{u"Reporte"_s, u"&Ver"_s, u"Vea el informe en video"_s,
                                            u"&Imprime"_s, u"Imprimir el informe"_s, u"&Envia"_s,
                                            u"Enviar correo"_s, u"&Salir"_s, u"Cierre la ventana"_s}
                             << u"&Sí"_s << u"Advertencia"_s;
    QTest::newRow("English") << 3
                             << QStringList{u"Report"_s, u"&View"_s, u"View the report on video"_s,
                                            u"&Print"_s, u"Print the report"_s, u"&Send"_s,
                                            u"Send E-mail"_s, u"E&xit"_s, u"Close the window"_s}
                             << u"&Yes"_s << u"Warning"_s;
    QTest::newRow("Portuguese again")
        << 1
        << QStringList{u"Relatorio"_s, u"&Visualiza"_s, u"Exibir o relatório em vídeo"_s,
                       u"&Imprime"_s, u"Imprimir o relatório"_s, u"&Envia"_s, u"Enviar E-mail"_s,
                       u"&Sair"_s, u"Fechar a janela"_s}
        << u"&Sim"_s << u"Aviso"_s;
}

void TestPrintForm::languages()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    QFETCH(QString, yes);
    QFETCH(QString, warningTitle);
    i18n::LanguageDispatcher siLangDispatcher_Main;
    i18n::LanguageDispatcher::setMain(&siLangDispatcher_Main);
    siLangDispatcher_Main.setActiveLanguage(language == 1 ? 3 : 1);
    auto first = showReport();
    auto second = showReport();
    siLangDispatcher_Main.setActiveLanguage(language);
    for (F_Report* form : {first.get(), second.get()}) {
        const QStringList shown{form->windowTitle(),      form->B_Visualiza->caption(),
                                form->B_Visualiza->hint(), form->B_Imprime->caption(),
                                form->B_Imprime->hint(),   form->B_Envia->caption(),
                                form->B_Envia->hint(),     form->B_Sair->caption(),
                                form->B_Sair->hint()};
        QCOMPARE(shown, texts);
    }
    ui::ScopedMessageResponder boxes;
    ui::showMessage(u"x"_s, {}, ui::MessageIcon::Warning);
    QCOMPARE(boxes.requests().front().title, warningTitle);
    QCOMPARE(ui::buttonCaption(ui::MessageButton::Yes), yes);
    // The translated accelerator works: Spanish "&Salir" is Alt+S, English "E&xit" is Alt+X.
    const Qt::Key exitKey = language == 3 ? Qt::Key_X : Qt::Key_S;
    first->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(first.get()));
    first->edit->setFocus();
    QTest::keyClick(first->edit, exitKey, Qt::AltModifier);
    QVERIFY(!first->isVisible());
    siLangDispatcher_Main.setActiveLanguage(1);
}

QTEST_MAIN(TestPrintForm)
#include "test_print_form.moc"
