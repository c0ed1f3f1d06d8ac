// From a line of the balance sheet's preview to its documents, driven as a user does on the demo
// database: a double-click or the context menu's "Composição do saldo" on a line opens the
// composition window with the line's caption, amount, documents and a foot sum equal to the line;
// headers and totals open nothing; the preview's keys keep working; the documents export to a
// workbook and a PDF that read back.
#include "window_fixture.h"

#include "pdfreadback.h"
#include "xlsxreadback.h"

#include "balance_sheet_composition.h"
#include "balance_sheet_consistent_read.h"
#include "tf_composicaodosaldo.h"

#include "db/query.h"
#include "forms/export/tf_relatorioexportar.h"
#include "forms/preview/tf_preview.h"
#include "forms/tnumedit.h"
#include "grid/querygrid.h"
#include "grid/querygridmodel.h"
#include "report/pageviewer.h"
#include "report/report.h"
#include "ui/dateedit.h"
#include "ui/show.h"
#include "ui/speedbutton.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace korva::test {
namespace {

using balance_sheet::TF_ComposicaoDoSaldo;
using forms::TF_Preview;

class CompositionTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        open();
        show();
        w->ppReport->setLocale(report::NumberLocale::brazilian());
        typeDate(w->Edt_DataInicio, u"01012025"_s);
        typeDate(w->Edt_DataFim, u"30062025"_s);
        typeDate(w->Edt_DataBase, u"15072025"_s);
        typeMemo(u"4\n8"_s);
    }
    void TearDown() override
    {
        m_waiting.reset(); // a wait that never saw its window must not act in the next test
        WindowFixture::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    // Runs the report to the preview and action in it once the report is laid out; the preview
    // is closed afterwards if the action left it open.
    void inPreview(std::function<void(TF_Preview*)> action)
    {
        whenModal([this, action](QWidget* modal) {
            auto* preview = qobject_cast<TF_Preview*>(modal);
            EXPECT_TRUE(preview);
            EXPECT_TRUE(QTest::qWaitFor([this] { return w->ppReport->isGenerated(); }, 30000));
            if (preview)
                action(preview);
            if (modal->isVisible())
                modal->close();
        });
        click(w->B_Visualiza);
        EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
    }

    // Runs action on the next modal window of that name once it is up; closes it afterwards.
    void whenUp(const QString& name, std::function<void(QWidget*)> action)
    {
        auto* timer = new QTimer(m_waiting.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, name, action] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != name || !modal->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            if (!QTest::qWaitForWindowActive(modal))
                ADD_FAILURE() << name.toStdString() << " never became active";
            action(modal);
            if (modal->isVisible())
                modal->close();
        });
        timer->start();
    }

    // The report row of the line that key names, from the report's own rows.
    int recordOf(const QString& key)
    {
        const balance_sheet::BalanceSheetRows rows =
            balance_sheet::readBalanceSheetRows(*w->Qr_Relatorio);
        for (int i = 0; i < rows.rows.size(); ++i)
            if (balance_sheet::chaveDaLinha(rows, i).texto() == key)
                return i;
        ADD_FAILURE() << "no line " << key.toStdString();
        return -1;
    }

    // The middle of the line's printed region, scrolled into the preview's view.
    static QPoint pointOf(TF_Preview* preview, int record)
    {
        for (const report::RowRegion& region : preview->ppViewer1->report()->pages().regions())
            if (region.record == record) {
                preview->ppViewer1->gotoPage(region.page + 1);
                return preview->ppViewer1->scrollTo(region.box.center());
            }
        ADD_FAILURE() << "record " << record << " was not printed";
        return {};
    }

    // The middle of a printed text, scrolled into view.
    static QPoint pointOfText(TF_Preview* preview, const QString& text)
    {
        const auto hits = preview->ppViewer1->report()->pages().find(text);
        if (hits.empty()) {
            ADD_FAILURE() << "no text " << text.toStdString();
            return {};
        }
        preview->ppViewer1->gotoPage(hits.front().page + 1);
        return preview->ppViewer1->scrollTo(hits.front().box.center());
    }

    // What the composition window shows, as plain strings so a failure reads well.
    struct Shown
    {
        std::string title, caption, amount, warning, footer;
        std::vector<std::string> documents; // the first column, top to bottom
        std::string sum;                    // the grid's decimal sum of the contributions
    };

    static Shown shown(QWidget* window)
    {
        auto* c = qobject_cast<TF_ComposicaoDoSaldo*>(window);
        Shown s;
        if (!c) {
            ADD_FAILURE() << "not the composition window";
            return s;
        }
        s.title = c->windowTitle().toStdString();
        s.caption = c->L_Linha->text().toStdString();
        s.amount = c->L_Saldo->text().toStdString();
        s.warning = c->L_Aviso->isVisible() ? c->L_Aviso->text().toStdString() : std::string();
        grid::QueryGridModel* model = c->DBGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            s.documents.push_back(model->index(row, 0).data().toString().toStdString());
        s.footer = c->DBGrid1->footerText(model->columnCount() - 1).toStdString();
        const std::optional<Decimal> sum = model->columnSum(model->columnCount() - 1);
        s.sum = sum ? sum->toString() : "none";
        return s;
    }

    // The line's SALDO as the report read it.
    std::string amountOf(int record)
    {
        const balance_sheet::BalanceSheetRows rows =
            balance_sheet::readBalanceSheetRows(*w->Qr_Relatorio);
        return balance_sheet::valorDecimal(rows.rows[record][rows.columns.indexOf(u"SALDO"_s)])
            .toString();
    }

    static QString compositionName() { return u"F_ComposicaoDoSaldo"_s; }

    // The demo run's parameters, as SetUp types them.
    static balance_sheet::BalanceSheetParameters demoRun()
    {
        balance_sheet::BalanceSheetParameters p;
        p.codigoEmpresa = 1;
        p.dataInicial = QDate(2025, 1, 1);
        p.dataFinal = QDate(2025, 6, 30);
        p.dataBase = QDate(2025, 7, 15);
        p.almoxarifados = {4, 8};
        return p;
    }

    // Open receivables of CARTEIRA (F:102:1:) beside the demo's two, enough for several of the
    // window's packets; their values run from 1.00 to 1.99.
    void addCarteiraTitles(int count)
    {
        for (int i = 0; i < count; ++i)
            exec(u"insert into korva_fin.titulo_receber values (%1, 'R-%1', 'F', 1, 1, 1, 1, "
                 u"null, null, date '2025-02-01', null, 1.%2, 1, null)"_s.arg(5000 + i)
                     .arg(i % 100, 2, 10, QLatin1Char('0')));
    }

    // The composition window over F:102:1: of the report's rows, opened and shown without
    // running the event loop: only its first packet has been read.
    static TF_ComposicaoDoSaldo* openCarteira(const balance_sheet::BalanceSheetRows& rows)
    {
        auto* window = ui::Form::create<TF_ComposicaoDoSaldo>();
        window->Mostra(
            demoRun(),
            balance_sheet::linhaDaComposicao(rows, *balance_sheet::lerChave(u"F:102:1:"_s)),
            u"CARTEIRA"_s);
        ui::showNonModal(window);
        return window;
    }

    static bool readToTheEnd(TF_ComposicaoDoSaldo* window)
    {
        return QTest::qWaitFor([window] { return window->LeituraConcluida(); }, 30000);
    }

    std::unique_ptr<QObject> m_waiting = std::make_unique<QObject>();
};

TEST_F(CompositionTest, DoubleClickOnALineOpensItsDocumentsSortableWithTheLineAtTheFoot)
{
    Shown opened, sorted;
    std::string line;
    inPreview([&](TF_Preview* preview) {
        const int record = recordOf(u"F:102:1:"_s);
        line = amountOf(record);
        whenUp(compositionName(), [&](QWidget* window) {
            opened = shown(window);
            // A click on a title sorts by that column, ascending; the foot stays the line's.
            auto* c = qobject_cast<TF_ComposicaoDoSaldo*>(window);
            QHeaderView* header = c->DBGrid1->view()->horizontalHeader();
            const int last = c->DBGrid1->model()->columnCount() - 1;
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(last) + header->sectionSize(last) / 2,
                       header->height() / 2));
            sorted = shown(window);
        });
        QTest::mouseDClick(preview->ppViewer1->viewport(), Qt::LeftButton, {},
                           pointOf(preview, record));
    });
    EXPECT_EQ(opened.title, "Composição do saldo");
    EXPECT_EQ(opened.caption, "CARTEIRA");
    EXPECT_EQ(opened.amount, "850,00");
    EXPECT_EQ(opened.documents, (std::vector<std::string>{"101", "102"}));
    EXPECT_EQ(opened.sum, "850");
    EXPECT_EQ(opened.sum, line);
    EXPECT_EQ(opened.footer, "850,00");
    EXPECT_EQ(opened.warning, "");
    // By CONTRIBUICAO: 250 (title 102) before 600 (title 101).
    EXPECT_EQ(sorted.documents, (std::vector<std::string>{"102", "101"}));
    EXPECT_EQ(sorted.footer, "850,00");
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(CompositionTest, ContextMenuItemOpensTheLineUnderTheMouseAndOnlyThere)
{
    Shown opened;
    std::string line;
    QStringList overHeader, overLine;
    inPreview([&](TF_Preview* preview) {
        QWidget* viewport = preview->ppViewer1->viewport();
        const auto menuAt = [&](QPoint at) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
            QApplication::sendEvent(viewport, &event);
            QStringList visible;
            for (QAction* action : preview->PopupMenu1->actions())
                if (action->isVisible() && !action->isSeparator())
                    visible << action->text();
            return visible;
        };
        overHeader = menuAt(pointOfText(preview, u"Balanço Patrimonial"_s));
        preview->PopupMenu1->close();

        const int record = recordOf(u"AF:104:1:"_s);
        line = amountOf(record);
        overLine = menuAt(pointOf(preview, record));
        QAction* item = nullptr;
        for (QAction* action : preview->PopupMenu1->actions())
            if (action->text() == u"Composição do saldo")
                item = action;
        ASSERT_TRUE(item);
        whenUp(compositionName(), [&](QWidget* window) { opened = shown(window); });
        EXPECT_TRUE(QTest::qWaitForWindowExposed(preview->PopupMenu1));
        QTest::mouseClick(preview->PopupMenu1, Qt::LeftButton, {},
                          preview->PopupMenu1->actionGeometry(item).center());
    });
    EXPECT_EQ(overHeader,
              (QStringList{u"Imprime"_s, u"Ir para página ..."_s, u"Zoom"_s, u"Sair"_s}));
    EXPECT_EQ(overLine, (QStringList{u"Composição do saldo"_s, u"Imprime"_s,
                                     u"Ir para página ..."_s, u"Zoom"_s, u"Sair"_s}));
    EXPECT_EQ(opened.title, "Composição do saldo");
    EXPECT_EQ(opened.amount, "4.100,00");
    EXPECT_EQ(opened.documents.size(), 11u);
    EXPECT_EQ(opened.sum, "4100");
    EXPECT_EQ(opened.sum, line);
    EXPECT_EQ(opened.footer, "4.100,00");
}

TEST_F(CompositionTest, HeadersAndTotalsOpenNothing)
{
    bool opened = false;
    inPreview([&](TF_Preview* preview) {
        whenUp(compositionName(), [&](QWidget*) { opened = true; });
        for (const QString& text : {u"Balanço Patrimonial"_s, u"ATIVO"_s, u"RESULTADO DO BALANÇO"_s,
                                    u"39.018,26"_s, u"Página:"_s}) {
            const QPoint at = pointOfText(preview, text);
            EXPECT_EQ(preview->ppViewer1->recordAt(at), -1) << text.toStdString();
            QTest::mouseDClick(preview->ppViewer1->viewport(), Qt::LeftButton, {}, at);
        }
        QTest::qWait(200);
        EXPECT_TRUE(preview->isVisible());
    });
    EXPECT_FALSE(opened);
}

TEST_F(CompositionTest, PreviewKeysKeepTheirMeanings)
{
    bool closedByEsc = false;
    inPreview([&](TF_Preview* preview) {
        preview->AdrockComboBox1->setCurrentIndex(6); // 75%: the page is taller than the view
        preview->AdrockComboBox1Change(preview->AdrockComboBox1);
        QWidget* box = preview->NumEdit1;
        EXPECT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }));
        report::ScrollBarView vert = preview->ppViewer1->vertScrollBar();
        QTest::keyClick(box, Qt::Key_End);
        EXPECT_EQ(vert.position(), vert.range() - preview->ppViewer1->clientHeight());
        EXPECT_GT(vert.position(), 0);
        QTest::keyClick(box, Qt::Key_Home);
        EXPECT_EQ(vert.position(), 0);
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(preview->AdrockComboBox1->hasFocus());
        QTest::keyClick(preview->AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Escape);
        closedByEsc = !preview->isVisible();
    });
    EXPECT_TRUE(closedByEsc);
}

TEST_F(CompositionTest, ExportsTheDocumentsToAWorkbookAndAPdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString workbook = dir.filePath(u"carteira.xlsx"_s);
    const QString pdf = dir.filePath(u"carteira"_s);
    m_messages.answerNext(ui::MessageButton::No); // do not open the workbook
    inPreview([&](TF_Preview* preview) {
        const int record = recordOf(u"F:102:1:"_s);
        whenUp(compositionName(), [&](QWidget* window) {
            auto* c = qobject_cast<TF_ComposicaoDoSaldo*>(window);
            whenUp(u"F_RelatorioExportar"_s, [&](QWidget* modal) {
                auto* dialog = qobject_cast<forms::TF_RelatorioExportar*>(modal);
                ASSERT_TRUE(dialog);
                const auto save = [&](int format, const QString& path) {
                    dialog->cxComboFormaExportar->setCurrentIndex(format);
                    dialog->caminho->clear();
                    dialog->caminho->setFocus();
                    QTest::keyClicks(dialog->caminho, path);
                    QTest::mouseClick(dialog->B_Localiza, Qt::LeftButton);
                };
                save(0, workbook);
                save(1, pdf);
            });
            QTest::mouseClick(c->B_Exportar, Qt::LeftButton);
        });
        QTest::mouseDClick(preview->ppViewer1->viewport(), Qt::LeftButton, {},
                           pointOf(preview, record));
    });

    const XlsxBook book = readXlsx(workbook);
    ASSERT_FALSE(book.sheets.empty()) << messageTexts().join(u'\n').toStdString();
    const XlsxSheet& sheet = book.sheets.front();
    EXPECT_EQ(sheet.name, u"Relatório"_s);
    ASSERT_TRUE(sheet.cell(u"A1"_s));
    EXPECT_EQ(sheet.cell(u"A1"_s)->value, u"DOCUMENTO"_s);
    EXPECT_EQ(sheet.lastRow(), 3);
    QStringList documents;
    for (const QString& ref : {u"A2"_s, u"A3"_s})
        documents << (sheet.cell(ref) ? sheet.cell(ref)->value : QString());
    EXPECT_EQ(documents, (QStringList{u"101"_s, u"102"_s}));

    const std::vector<PdfWord> words = readWords(pdf + u".pdf"_s);
    QStringList texts;
    for (const PdfWord& word : words)
        texts << word.text;
    for (const QString& expected :
         {u"Composição"_s, u"CARTEIRA"_s, u"850,00"_s, u"ALFA"_s, u"BETA"_s, u"TOTAL"_s})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    EXPECT_TRUE(messageTexts().contains(u"Relatório exportado com sucesso"_s));
}

TEST_F(CompositionTest, ReadsWhatThePreviewShowsAndWarnsWhenTheDocumentsNoLongerMatch)
{
    korva_db* other = m_db.connect();
    const auto receive = [&](int id, const char* value) {
        TestDatabase::exec(other,
                           u"insert into korva_fin.recebimento_titulo (id_recebimento_titulo, "
                           u"sequencial_titulo_receber, data, valor, valor_liquido) values "
                           u"(%1, 101, date '2025-07-01', %2, %2)"_s.arg(id)
                               .arg(QLatin1String(value)));
    };
    // While the preview is open another session's receipt is not seen: the documents are those
    // of the printed line.
    Shown opened;
    inPreview([&](TF_Preview* preview) {
        const int record = recordOf(u"F:102:1:"_s);
        receive(9001, "100");
        whenUp(compositionName(), [&](QWidget* window) { opened = shown(window); });
        QTest::mouseDClick(preview->ppViewer1->viewport(), Qt::LeftButton, {},
                           pointOf(preview, record));
    });
    EXPECT_EQ(opened.sum, "850");
    EXPECT_EQ(opened.warning, "");

    // A composition read apart from its report shows what it read, under the warning.
    const balance_sheet::BalanceSheetParameters p = demoRun();
    const balance_sheet::BalanceSheetRows rows = balance_sheet::runBalanceSheetQuery(p);
    receive(9002, "0.01");
    const balance_sheet::ComposicaoDaLinha c =
        balance_sheet::composicaoDaLinha(p, rows, *balance_sheet::lerChave(u"F:102:1:"_s));
    ASSERT_FALSE(c.aviso.isEmpty());
    auto* window = openCarteira(rows);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const Shown apart = shown(window);
    EXPECT_EQ(apart.amount, "750,00");
    EXPECT_EQ(apart.footer, "749,99");
    EXPECT_EQ(apart.warning, c.aviso.toStdString());
    ui::release(window);
}

TEST_F(CompositionTest, ShowsTheFirstDocumentsAtOnceAndTheSumAndItsCheckOnlyWhenTheLastIsIn)
{
    addCarteiraTitles(600); // six times 1.00 to 1.99: 1747 with the demo's 850
    struct Case
    {
        const char* name;
        const char* receipt; // another session's receipt on title 101 after the report ran
        const char* footer;
        const char* warning;
    };
    const Case cases[] = {
        {"the data the report read", nullptr, "1.747,00", ""},
        {"data changed since the report", "0.01", "1.746,99",
         "Os dados mudaram desde a execução do relatório: os documentos da linha somam 1746.99 "
         "e a linha mostra 1747."},
    };
    korva_db* other = m_db.connect();
    int receipt = 9100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const balance_sheet::BalanceSheetRows rows = balance_sheet::runBalanceSheetQuery(demoRun());
        if (c.receipt)
            TestDatabase::exec(other,
                               u"insert into korva_fin.recebimento_titulo (id_recebimento_titulo, "
                               u"sequencial_titulo_receber, data, valor, valor_liquido) values "
                               u"(%1, 101, date '2025-07-01', %2, %2)"_s.arg(++receipt)
                                   .arg(QLatin1String(c.receipt)));
        TF_ComposicaoDoSaldo* window = openCarteira(rows);
        const Shown first = [&] {
            // shown() would read the rest to sum it; what is on screen is read here instead.
            Shown s;
            s.amount = window->L_Saldo->text().toStdString();
            s.warning = window->L_Aviso->isVisible() ? window->L_Aviso->text().toStdString() : "";
            grid::QueryGrid* grid = window->DBGrid1;
            s.footer = grid->footerText(grid->model()->columnCount() - 1).toStdString();
            s.documents.resize(size_t(grid->model()->rowCount()));
            return s;
        }();
        EXPECT_FALSE(window->LeituraConcluida());
        EXPECT_EQ(first.amount, "1.747,00");
        EXPECT_EQ(first.documents.size(), 200u);
        EXPECT_EQ(first.footer, "");
        EXPECT_EQ(first.warning, "");

        ASSERT_TRUE(readToTheEnd(window));
        const Shown last = shown(window);
        EXPECT_EQ(last.documents.size(), 602u);
        EXPECT_EQ(last.footer, c.footer);
        EXPECT_EQ(last.warning, c.warning);
        ui::release(window);
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(CompositionTest, ASortOrACloseWhileTheDocumentsAreReadLosesNothing)
{
    addCarteiraTitles(600);
    korva_db* other = m_db.connect();
    // The report's read, as the preview holds it; another session's receipt after the report
    // ran is seen by none of the windows.
    balance_sheet::LeituraConsistente read;
    const balance_sheet::BalanceSheetRows rows = balance_sheet::runBalanceSheetQuery(demoRun());
    TestDatabase::exec(other, u"insert into korva_fin.recebimento_titulo (id_recebimento_titulo, "
                              u"sequencial_titulo_receber, data, valor, valor_liquido) values "
                              u"(9200, 101, date '2025-07-01', 100, 100)"_s);

    // A clicked title while the first packet is all that was read: the documents are read again
    // in the new order, every one of them, and the foot is the line.
    TF_ComposicaoDoSaldo* sorted = openCarteira(rows);
    ASSERT_FALSE(sorted->LeituraConcluida());
    QHeaderView* header = sorted->DBGrid1->view()->horizontalHeader();
    const int last = sorted->DBGrid1->model()->columnCount() - 1;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(last) + header->sectionSize(last) / 2,
                             header->height() / 2));
    ASSERT_TRUE(readToTheEnd(sorted));
    const Shown shownSorted = shown(sorted);
    ASSERT_EQ(shownSorted.documents.size(), 602u);
    EXPECT_EQ(shownSorted.documents.front(), "5000"); // 1.00, the smallest contribution
    EXPECT_EQ(shownSorted.documents.back(), "101");   // 600
    EXPECT_EQ(shownSorted.footer, "1.747,00");
    EXPECT_EQ(shownSorted.warning, "");
    ui::release(sorted);

    // Closed with most of its documents unread: the statement goes with the window.
    QPointer<TF_ComposicaoDoSaldo> closed = openCarteira(rows);
    ASSERT_FALSE(closed->LeituraConcluida());
    closed->close();
    ui::release(closed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }));

    // The report's read is still there for the next line opened.
    TF_ComposicaoDoSaldo* again = openCarteira(rows);
    ASSERT_TRUE(readToTheEnd(again));
    const Shown shownAgain = shown(again);
    EXPECT_EQ(shownAgain.documents.size(), 602u);
    EXPECT_EQ(shownAgain.footer, "1.747,00");
    EXPECT_EQ(shownAgain.warning, "");
    ui::release(again);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(CompositionTest, AServerErrorAfterTheFirstDocumentsIsReportedAndNoPartialSumIsShown)
{
    // 400 open payables on account 57 after the demo's, and then, after the report ran, a title
    // of value 0 with an allocation, whose share divides by zero when its row is reached.
    for (int i = 0; i < 400; ++i) {
        exec(u"insert into korva_fin.titulo_pagar values (%1, 'P-%1', 'M', 1, 1, 1, "
             u"date '2025-02-01', null, 10, 1, null, 'A', null)"_s.arg(6000 + i));
        exec(u"insert into korva_fin.custo_titulo_pagar values (%1, %1, 57, 10)"_s.arg(6000 + i));
    }
    const balance_sheet::BalanceSheetRows rows = balance_sheet::runBalanceSheetQuery(demoRun());
    exec(u"insert into korva_fin.titulo_pagar values (6999, 'P-6999', 'M', 1, 1, 1, "
         u"date '2025-02-01', null, 0, 1, null, 'A', null)"_s);
    exec(u"insert into korva_fin.custo_titulo_pagar values (6999, 6999, 57, 5)"_s);

    auto* window = ui::Form::create<TF_ComposicaoDoSaldo>();
    window->Mostra(demoRun(),
                   balance_sheet::linhaDaComposicao(rows, *balance_sheet::lerChave(u"M:201:57:"_s)),
                   u"FORNECEDORES NACIONAIS"_s);
    ui::showNonModal(window);
    EXPECT_EQ(window->DBGrid1->model()->rowCount(), 200);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_errors.isEmpty(); }, 30000));
    EXPECT_TRUE(m_errors.join(u'\n').contains(u"ORA-01476"_s))
        << m_errors.join(u'\n').toStdString();
    // The window stays, without documents that would sum to less than the line.
    QTest::qWait(100);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->LeituraConcluida());
    EXPECT_EQ(window->DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(
        window->DBGrid1->footerText(window->DBGrid1->model()->columnCount() - 1).toStdString(), "");
    EXPECT_EQ(m_errors.size(), 1);
    ui::release(window);
}

} // namespace
} // namespace korva::test
