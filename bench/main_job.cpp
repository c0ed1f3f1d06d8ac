// korva-bench main-job [--scale N]: the balance sheet as an accountant runs it, on a generated
// database of scale N, measured in one run through the real parameter window. The benchmark
// types the parameters into TF_RBalancoPatrimonialFinanceiro and clicks its buttons with the
// mouse: "&Visualiza" until the first page is painted in the preview (the preview is then closed,
// which must stop the layout), and "&Imprime", whose printer dialog is answered with a PDF file,
// until the whole PDF is written. Beside them: the query's own time, and the engine's time to lay
// out and write the same rows from memory.
// Goals: first page <= query x 1.10; whole PDF <= query + engine.
#include "commands.h"

#include "balance_sheet_query.h"
#include "balance_sheet_template.h"
#include "core/datetime.h"
#include "db/database.h"
#include "db/query.h"
#include "forms/preview/tf_preview.h"
#include "korva/dbi.h"
#include "report/pageviewer.h"
#include "report/querypipeline.h"
#include "session/databasealias.h"
#include "tf_rbalancopatrimonialfinanceiro.h"
#include "ui/dateedit.h"
#include "ui/guard.h"
#include "ui/lookupcombobox.h"
#include "ui/messages.h"
#include "ui/show.h"
#include "ui/speedbutton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace korva::bench {
namespace {

using namespace korva::report;
using namespace Qt::StringLiterals;
using balance_sheet::TF_RBalancoPatrimonialFinanceiro;

balance_sheet::BalanceSheetParameters scaleParameters()
{
    // The company the window offers first; every local company.
    balance_sheet::BalanceSheetParameters p;
    p.codigoEmpresa = 1;
    p.dataInicial = QDate(2025, 1, 1);
    p.dataFinal = QDate(2025, 12, 31);
    p.dataBase = QDate(2025, 12, 31);
    for (int w = 2001; w <= 2010; ++w)
        p.almoxarifados << w;
    return p;
}

constexpr int kRuns = 5;

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The query as the run opens it: staged, bound, opened, every row read.
double querySeconds(const balance_sheet::BalanceSheetParameters& p)
{
    QElapsedTimer timer;
    timer.start();
    balance_sheet::stageWarehouses(p.almoxarifados);
    db::Query query(session::aliasDataBase());
    balance_sheet::setBalanceSheetSql(query);
    balance_sheet::bindBalanceSheetParameters(query, p);
    query.open();
    return timer.nsecsElapsed() / 1e9;
}

// The window as the export opens it, non-modal, with the benchmark's parameters entered.
TF_RBalancoPatrimonialFinanceiro* openWindow(const balance_sheet::BalanceSheetParameters& p)
{
    auto* w = ui::Form::create<TF_RBalancoPatrimonialFinanceiro>();
    w->ExibeFormulario(false);
    if (!QTest::qWaitForWindowExposed(w))
        throw std::runtime_error("the parameter window was not shown");
    w->cbxEmpresa->setKeyValue(p.codigoEmpresa);
    w->cbxEmpresaLocal->setKeyValue(p.codigoEmpresaLocal);
    w->Edt_DataInicio->setDate(fromQDate(p.dataInicial));
    w->Edt_DataFim->setDate(fromQDate(p.dataFinal));
    w->Edt_DataBase->setDate(fromQDate(p.dataBase));
    QStringList lines;
    for (int code : p.almoxarifados)
        lines << QString::number(code);
    w->MAlmoxarifado->setPlainText(lines.join(u'\n'));
    return w;
}

// Watches for the preview window: the moment it is shown (the query is open by then) and the
// moment its first page is painted, after which it closes the preview as the user would.
class PreviewWatch : public QObject
{
public:
    explicit PreviewWatch(const QElapsedTimer& clock) : m_clock(clock)
    {
        qApp->installEventFilter(this);
    }
    ~PreviewWatch() override { qApp->removeEventFilter(this); }

    double shownS = 0;
    double firstPageS = 0;
    int pagesWhenClosed = 0;
    bool stoppedOnClose = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* preview = qobject_cast<forms::TF_Preview*>(watched);
        if (!preview || event->type() != QEvent::Show || shownS > 0)
            return false;
        shownS = m_clock.nsecsElapsed() / 1e9;
        connect(preview->ppViewer1, &PageViewer::pageChanged, preview, [this, preview] {
            if (firstPageS > 0 || preview->ppViewer1->absolutePageNo() != 1)
                return;
            preview->ppViewer1->viewport()->repaint();
            firstPageS = m_clock.nsecsElapsed() / 1e9;
            QTimer::singleShot(0, preview, [this, preview] {
                Report* report = preview->ppViewer1->report();
                pagesWhenClosed = report->pages().pageCount();
                preview->close();
                stoppedOnClose = !report->isGenerating() && !report->isGenerated();
            });
        });
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};

struct ClickFigures
{
    double previewShownS = 0;
    double firstPageS = 0;
    int pagesWhenClosed = 0;
    bool stoppedOnClose = false;
};

ClickFigures clickVisualiza(TF_RBalancoPatrimonialFinanceiro* w)
{
    QElapsedTimer clock;
    PreviewWatch watch(clock);
    clock.start();
    QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
    if (watch.firstPageS == 0)
        throw std::runtime_error("the preview showed no page");
    return {watch.shownS, watch.firstPageS, watch.pagesWhenClosed, watch.stoppedOnClose};
}

double clickImprimeToPdf(TF_RBalancoPatrimonialFinanceiro* w, const QString& pdf)
{
    w->ppReport->setPrintDialog([pdf](QPrinter& printer, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(w->B_Imprime, Qt::LeftButton);
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int runMainJob(const QStringList& arguments)
{
    const int scale = option(arguments, u"--scale"_s, u"1"_s).toInt();
    if (scale < 1) {
        std::fprintf(stderr, "korva-bench main-job: --scale needs a whole number of at least 1\n");
        return 2;
    }
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(u"scale.db"_s).toUtf8();
    char err[1024] = "";
    if (korva_create_database(path.constData(), 2, scale, err, sizeof err) != KORVA_OK) {
        std::fprintf(stderr, "%s\n", err);
        return 1;
    }
    korva_db* db = nullptr;
    if (korva_open(path.constData(), "KORVA", &db) != KORVA_OK) {
        std::fprintf(stderr, "%s\n", korva_errmsg(db));
        korva_close(db);
        return 1;
    }
    const auto p = scaleParameters();
    QStringList errors;
    int status = 0;
    {
        // A run that fails inside the window reports here instead of waiting on a message box.
        const ui::ScopedExceptionHandler caught(
            [&errors](std::exception_ptr e) { errors << ui::exceptionText(e); });
        const ui::ScopedMessageResponder answered;
        try {
            db::Database database(session::aliasDataBase());
            database.adoptHandle(db);
            TF_RBalancoPatrimonialFinanceiro* w = openWindow(p);
            querySeconds(p);   // warms the file's pages, as any run before the measured ones would
            clickVisualiza(w); // the window has loaded its logo, fonts and styles by then

            // Query, preview and PDF alternate, so a passing load falls on all alike.
            const QString pdf = dir.filePath(u"main-job.pdf"_s);
            std::vector<double> queries, shown, firstPages, pdfs;
            ClickFigures last;
            for (int i = 0; i < kRuns && errors.isEmpty(); ++i) {
                queries.push_back(querySeconds(p));
                last = clickVisualiza(w);
                shown.push_back(last.previewShownS);
                firstPages.push_back(last.firstPageS);
                pdfs.push_back(clickImprimeToPdf(w, pdf));
            }
            if (!errors.isEmpty())
                throw std::runtime_error(errors.join(u'\n').toStdString());
            const int pages = w->ppReport->pages().pageCount();
            delete w;

            // The engine alone: the same rows from memory, laid out and written.
            const auto rows = balance_sheet::runBalanceSheetQuery(p);
            TableRowSource memory(rows.columns);
            for (const QVariantList& row : rows.rows)
                memory.append(std::vector<QVariant>(row.begin(), row.end()));
            QElapsedTimer timer;
            timer.start();
            Report engineOnly(balance_sheet::balanceSheetTemplate());
            engineOnly.setPipeline(&memory);
            engineOnly.generate();
            if (!engineOnly.writePdf(dir.filePath(u"engine.pdf"_s)))
                throw std::runtime_error(engineOnly.errorString().toStdString());
            const double engine = timer.nsecsElapsed() / 1e9;
            database.close();

            const double query = medianOf(queries);
            const double firstPage = medianOf(firstPages);
            const double wholePdf = medianOf(pdfs);
            std::printf("scale                      %d\n", scale);
            std::printf("balance sheet lines        %lld\n",
                        static_cast<long long>(rows.rows.size()));
            std::printf("pages                      %d\n", pages);
            std::printf("query (median of %d)        %.3f s\n", kRuns, query);
            std::printf("click to first page (med.) %.3f s   (goal %.3f s: query + 10 %%)\n",
                        firstPage, query * 1.10);
            std::printf("  of which to the preview  %.3f s   (the query opened, the header read)\n",
                        medianOf(shown));
            std::printf("preview closed after       %d page(s), layout %s\n", last.pagesWhenClosed,
                        last.stoppedOnClose ? "stopped" : "NOT stopped");
            std::printf("click to whole PDF (med.)  %.3f s   (goal %.3f s: query + engine)\n",
                        wholePdf, query + engine);
            std::printf("engine, rows in memory     %.3f s\n", engine);
            std::printf("peak memory                %.1f MB\n",
                        peakMemoryBytes() / (1024.0 * 1024.0));
            std::printf("ratio first page %.2f, whole PDF %.2f\n", firstPage / query,
                        wholePdf / (query + engine));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            status = 1;
        }
    }
    korva_close(db);
    return status;
}

} // namespace korva::bench
