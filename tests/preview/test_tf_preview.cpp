// The preview window in a real window under the offscreen platform, driven with keys: its parts
// and texts, the deferred rendering, the page-box keys, the zoom list, the menu shortcuts, the
// modal Execute and the print form base's Preview.
#include "fixtures.h"

#include "forms/preview/tf_preview.h"
#include "forms/tf_print_form5.h"
#include "forms/tnumedit.h"
#include "report/pageviewer.h"
#include "report/printcontext.h"
#include "report/report.h"
#include "ui/guard.h"
#include "ui/show.h"
#include "ui/speedbutton.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace korva;
using namespace korva::report;
using korva::forms::TF_Preview;
using namespace Qt::StringLiterals;

using Zoom = PageViewer::ZoomSetting;

class TestPreview : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TableRowSource> m_rows;
    std::unique_ptr<Report> m_report;
    QPointer<TF_Preview> m_form;
    int m_printed = 0;

    void makeReport(int lines)
    {
        m_rows = fixture::ledgerRows(fixture::manyLines(lines, 9));
        m_report = std::make_unique<Report>(fixture::balanceSheet());
        m_report->setPipeline(m_rows.get());
        m_report->setLocale(NumberLocale::brazilian());
        m_report->setPrintDialog([this](QPrinter&, int) {
            ++m_printed;
            return false;
        });
    }

    // Shown without blocking, so the test can drive it; rendering waits for the focus as usual.
    void open(int lines = 230)
    {
        makeReport(lines);
        m_form = ui::Form::create<TF_Preview>();
        m_form->ppViewer1->setReport(m_report.get());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        QTRY_VERIFY_WITH_TIMEOUT(m_report->isGenerated(), 20000);
    }

    int value() const { return int(m_form->NumEdit1->Value()); }
    int position() const { return m_form->ppViewer1->vertScrollBar().position(); }
    int bottom() const
    {
        return m_form->ppViewer1->vertScrollBar().range() - m_form->ppViewer1->clientHeight();
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
    }

private slots:
    void cleanup()
    {
        if (m_form)
            delete m_form.data();
        m_report.reset();
        m_rows.reset();
        m_printed = 0;
    }

    void windowPartsAndTexts()
    {
        open();
        QCOMPARE(m_form->windowTitle(), u"Visualização"_s);
        QVERIFY(m_form->windowState() & Qt::WindowMaximized);
        QCOMPARE(m_form->B_Sair->caption(), u"&Sair"_s);
        QCOMPARE(m_form->B_Sair->hint(), u"Fechar a janela"_s);
        QCOMPARE(m_form->B_Imprime->caption(), u"&Imprime"_s);
        QCOMPARE(m_form->B_Imprime->hint(), u"Imprimir o relatório"_s);
        QCOMPARE(m_form->Label2->text(), u"Paginação"_s);
        QCOMPARE(m_form->Label3->text(), u"Zoom"_s);
        QCOMPARE(m_form->SpeedButton3->hint(), u"Primeira página"_s);
        QCOMPARE(m_form->SpeedButton4->hint(), u"Página anterior"_s);
        QCOMPARE(m_form->SpeedButton5->hint(), u"Próxima página"_s);
        QCOMPARE(m_form->SpeedButton6->hint(), u"Última página"_s);
        QCOMPARE(m_form->NumEdit1->toolTip(), u"Ir para a página ..."_s);
        QStringList items;
        for (int i = 0; i < m_form->AdrockComboBox1->count(); ++i)
            items << m_form->AdrockComboBox1->itemText(i);
        QCOMPARE(items,
                 QStringList({u"Largura da Página"_s, u"Página Inteira"_s, u"Tamanho Normal"_s,
                              u"10%"_s, u"25%"_s, u"50%"_s, u"75%"_s, u"100%"_s, u"150%"_s}));
        QCOMPARE(m_form->AdrockComboBox1->currentIndex(), 0);
        QStringList menu;
        for (const QAction* action : m_form->PopupMenu1->actions())
            menu << (action->isSeparator()
                         ? u"-"_s
                         : action->text() + u"|"_s + action->shortcut().toString());
        QCOMPARE(menu, QStringList({u"Imprime|Ctrl+P"_s, u"-"_s, u"Ir para página ...|Ctrl+G"_s,
                                    u"Zoom|Ctrl+Z"_s, u"-"_s, u"Sair|Esc"_s}));
        // The page box has the focus, the first page is shown and the status line follows.
        QCOMPARE(QApplication::focusWidget(), m_form->NumEdit1);
        QCOMPARE(value(), 1);
        QCOMPARE(m_form->L_Status->text(), m_form->ppViewer1->status());
        QVERIFY(m_form->L_Status->text().startsWith(u"Página 1 de "_s));
        QCOMPARE(m_form->ppViewer1->zoomSetting(), Zoom::PageWidth);
    }

    void rendersOncePerShowing()
    {
        makeReport(100);
        QSignalSpy started(m_report.get(), &Report::generationStarted);
        m_form = ui::Form::create<TF_Preview>();
        m_form->ppViewer1->setReport(m_report.get());
        QVERIFY(!m_form->executed());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        QTRY_VERIFY(m_report->isGenerated());
        QCOMPARE(started.count(), 1);
        QVERIFY(m_form->executed());
        // To the zoom list and back to the page box: no second rendering.
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), m_form->AdrockComboBox1);
        key(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), m_form->NumEdit1);
        QCOMPARE(started.count(), 1);
        // Shown again, it renders again.
        m_form->close();
        QVERIFY(!m_form->isVisible());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        QTRY_COMPARE(started.count(), 2);
        QTRY_VERIFY(m_report->isGenerated());
    }

    void firstPageShowsWhileTheRestIsGenerated()
    {
        makeReport(3000);
        m_form = ui::Form::create<TF_Preview>();
        m_form->ppViewer1->setReport(m_report.get());
        // Checked when the first pages arrive: a fast machine may finish the rest before a
        // polling check would look.
        int batches = 0;
        bool firstShownWhileGenerating = false;
        QString statusAtFirst;
        connect(m_report.get(), &Report::pagesAdded, m_form, [&](int) {
            if (batches++ > 0)
                return;
            firstShownWhileGenerating =
                m_form->ppViewer1->absolutePageNo() == 1 && !m_report->isGenerated();
            statusAtFirst = m_form->L_Status->text();
        });
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        QTRY_VERIFY(batches > 0);
        QVERIFY(firstShownWhileGenerating);
        QVERIFY2(statusAtFirst.startsWith(u"Gerando página"_s), qPrintable(statusAtFirst));
        QTRY_VERIFY_WITH_TIMEOUT(m_report->isGenerated(), 30000);
        QCOMPARE(m_form->L_Status->text(), u"Página 1 de %1"_s.arg(m_form->ppViewer1->pageCount()));
    }

    void pageBoxKeys()
    {
        open();
        PageViewer* viewer = m_form->ppViewer1;
        QVERIFY(bottom() > 0);
        const int increment = viewer->vertScrollBar().increment();

        key(Qt::Key_Down);
        QCOMPARE(position(), increment);
        key(Qt::Key_Up);
        QCOMPARE(position(), 0);
        key(Qt::Key_PageDown);
        QCOMPARE(position(), 10 * increment);
        key(Qt::Key_End);
        QCOMPARE(position(), bottom());
        QCOMPARE(viewer->absolutePageNo(), 1);
        // Page Down at the bottom of page 1 shows the top of page 2 ...
        key(Qt::Key_PageDown);
        QCOMPARE(viewer->absolutePageNo(), 2);
        QCOMPARE(value(), 2);
        QCOMPARE(position(), 0);
        // ... and Page Up at the top of page 2 the bottom of page 1.
        key(Qt::Key_PageUp);
        QCOMPARE(viewer->absolutePageNo(), 1);
        QCOMPARE(position(), bottom());
        key(Qt::Key_PageUp);
        QCOMPARE(position(), bottom() - 10 * increment);
        key(Qt::Key_Home);
        QCOMPARE(position(), 0);
        QCOMPARE(viewer->absolutePageNo(), 1);

        key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(viewer->absolutePageNo(), viewer->pageCount());
        QCOMPARE(value(), viewer->pageCount());
        key(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(viewer->absolutePageNo(), 1);
        // Ctrl with Shift is not "exactly Ctrl": End scrolls instead of paging.
        key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(viewer->absolutePageNo(), 1);
        QCOMPARE(position(), bottom());

        m_form->AdrockComboBox1->setCurrentIndex(8); // 150%: wide enough to scroll sideways
        emit m_form->AdrockComboBox1->activated(8);
        const int hIncrement = viewer->horzScrollBar().increment();
        key(Qt::Key_Right);
        QCOMPARE(viewer->horzScrollBar().position(), hIncrement);
        key(Qt::Key_Left);
        QCOMPARE(viewer->horzScrollBar().position(), 0);
    }

    void typedPageNumberGoesToThePage()
    {
        open();
        PageViewer* viewer = m_form->ppViewer1;
        QTest::keyClicks(m_form->NumEdit1, u"3"_s);
        key(Qt::Key_Return);
        QCOMPARE(viewer->absolutePageNo(), 3);
        // Leaving the box with Tab does the same.
        m_form->NumEdit1->setFocus();
        m_form->NumEdit1->selectAll();
        QTest::keyClicks(m_form->NumEdit1, u"2"_s);
        key(Qt::Key_Tab);
        QCOMPARE(viewer->absolutePageNo(), 2);
        // A page past the end goes to the last page.
        m_form->NumEdit1->setFocus();
        m_form->NumEdit1->selectAll();
        QTest::keyClicks(m_form->NumEdit1, u"99"_s);
        key(Qt::Key_Enter);
        QCOMPARE(viewer->absolutePageNo(), viewer->pageCount());
    }

    void pageNumberPastThirtyTwoBitsReachesTheErrorHandler()
    {
        open();
        QStringList errors;
        ui::ScopedExceptionHandler handler(
            [&](std::exception_ptr e) { errors << ui::exceptionText(e); });
        m_form->NumEdit1->SetValue(99999999999.0);
        m_form->NumEdit1->setFocus();
        key(Qt::Key_Return);
        QCOMPARE(errors, QStringList{u"'99999999999' não é um valor inteiro válido"_s});
        QCOMPARE(m_form->ppViewer1->absolutePageNo(), 1);
    }

    void pagingButtonsUpdateThePageBox()
    {
        open();
        m_form->SpeedButton5->Click();
        QCOMPARE(value(), 2);
        m_form->SpeedButton6->Click();
        QCOMPARE(value(), m_form->ppViewer1->pageCount());
        m_form->SpeedButton4->Click();
        QCOMPARE(value(), m_form->ppViewer1->pageCount() - 1);
        m_form->SpeedButton3->Click();
        QCOMPARE(value(), 1);
    }

    void zoomItems_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("percent");
        QTest::newRow("Largura da Página") << 0 << int(Zoom::PageWidth) << 0;
        QTest::newRow("Página Inteira") << 1 << int(Zoom::WholePage) << 0;
        QTest::newRow("Tamanho Normal") << 2 << int(Zoom::Percentage) << 100;
        QTest::newRow("10% shows 25%") << 3 << int(Zoom::Percentage) << 25;
        QTest::newRow("25%") << 4 << int(Zoom::Percentage) << 25;
        QTest::newRow("50%") << 5 << int(Zoom::Percentage) << 50;
        QTest::newRow("75%") << 6 << int(Zoom::Percentage) << 75;
        QTest::newRow("100%") << 7 << int(Zoom::Percentage) << 100;
        QTest::newRow("150%") << 8 << int(Zoom::Percentage) << 150;
    }

    void zoomItems()
    {
        QFETCH(int, index);
        QFETCH(int, setting);
        QFETCH(int, percent);
        open(20);
        m_form->ppViewer1->setZoomPercentage(200); // something else first
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), m_form->AdrockComboBox1);
        m_form->AdrockComboBox1->setCurrentIndex(index);
        emit m_form->AdrockComboBox1->activated(index);
        QCOMPARE(int(m_form->ppViewer1->zoomSetting()), setting);
        if (percent)
            QCOMPARE(m_form->ppViewer1->zoomPercentage(), percent);
        QCOMPARE(QApplication::focusWidget(), m_form->NumEdit1);
    }

    void menuShortcuts()
    {
        open(20);
        key(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_printed, 1);
        m_form->B_Imprime->Click();
        QCOMPARE(m_printed, 2);
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), m_form->AdrockComboBox1);
        key(Qt::Key_P, Qt::ControlModifier); // from the zoom list too
        QCOMPARE(m_printed, 3);
        key(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), m_form->NumEdit1);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!m_form->isVisible());
    }

    void closingStopsTheLayout()
    {
        // Long enough that no machine lays it all out before the click.
        makeReport(200000);
        m_form = ui::Form::create<TF_Preview>();
        m_form->ppViewer1->setReport(m_report.get());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        QTRY_COMPARE(m_form->ppViewer1->absolutePageNo(), 1);
        QVERIFY(m_report->isGenerating());
        m_form->B_Sair->Click();
        QVERIFY(!m_form->isVisible());
        QVERIFY(!m_report->isGenerating());
        QVERIFY(!m_report->isGenerated());
    }

    void layoutErrorsReachTheErrorHandler()
    {
        makeReport(2000);
        int lines = 0;
        m_report->layout().detail.beforePrint = [&](PrintContext&) {
            if (++lines == 500)
                throw std::runtime_error("Falha ao ler a linha");
        };
        QStringList errors;
        ui::ScopedExceptionHandler handler(
            [&](std::exception_ptr e) { errors << ui::exceptionText(e); });
        m_form = ui::Form::create<TF_Preview>();
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(!errors.isEmpty());
            m_form->B_Sair->Click();
        });
        m_form->Execute(m_report.get());
        QCOMPARE(errors, QStringList{u"Falha ao ler a linha"_s});
        QCOMPARE(m_form->L_Status->text(), u"Falha ao ler a linha"_s);
    }

    void executeShowsModallyAndReturnsOnClose()
    {
        makeReport(100);
        m_form = ui::Form::create<TF_Preview>();
        bool renderedWhileUp = false;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(m_report->isGenerated(), 20000);
            renderedWhileUp = m_form->isVisible() && m_form->ppViewer1->absolutePageNo() == 1;
            key(Qt::Key_Escape);
        });
        m_form->Execute(m_report.get());
        QVERIFY(renderedWhileUp);
        QVERIFY(!m_form->isVisible());
    }

    void printFormPreviewReleasesTheWindow()
    {
        makeReport(20);
        auto* print = ui::Form::create<forms::TF_Print_Form5>();
        QPointer<TF_Preview> seen;
        QTimer::singleShot(0, this, [&] {
            seen = forms::F_Preview;
            QVERIFY(seen);
            QTRY_VERIFY(m_report->isGenerated());
            seen->B_Sair->Click();
        });
        print->Preview(print->B_Visualiza, m_report.get());
        QVERIFY(seen);
        QTRY_VERIFY(!seen); // released once control is back in the event loop
        ui::release(print);
    }

    // A second "&Visualiza" whose preview is up before the first preview window is deleted: that
    // deletion runs inside the second preview's event loop and must leave its layout alone.
    void aPreviewDeletedLaterLeavesTheNextRunOfItsReportAlone()
    {
        makeReport(600);
        auto* print = ui::Form::create<forms::TF_Print_Form5>();
        const auto closeWhenDone = [this](bool* finished) {
            QTimer::singleShot(0, this, [this, finished] {
                *finished = QTest::qWaitFor([this] { return m_report->isGenerated(); }, 20000);
                forms::F_Preview->B_Sair->Click();
            });
        };
        bool first = false, second = false;
        closeWhenDone(&first);
        print->Preview(print->B_Visualiza, m_report.get());
        closeWhenDone(&second);
        print->Preview(print->B_Visualiza, m_report.get());
        QVERIFY(first);
        QVERIFY(second);
        QCOMPARE(m_report->pages().pageCount() > 1, true);
        ui::release(print);
    }
};

QTEST_MAIN(TestPreview)
#include "test_tf_preview.moc"
