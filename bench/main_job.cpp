// korva-bench main-job [--scale N]: the balance sheet as an accountant runs it, on a generated
// database of scale N, measured in one run. The run does what "&Visualiza" does (the hourglass,
// the header texts, the warehouses staged, Qr_Relatorio bound and opened) and hands the report to
// the preview window; the figures are the time from the click to the first page painted in the
// preview, and to the whole report written as a PDF, each beside the query's own time, and the
// engine's time to lay out and write the same rows from memory.
// Goals: first page <= query x 1.10; whole PDF <= query + engine.
#include "commands.h"

#include "balance_sheet_pdf.h"
#include "balance_sheet_query.h"
#include "balance_sheet_template.h"
#include "db/database.h"
#include "db/query.h"
#include "forms/preview/tf_preview.h"
#include "korva/dbi.h"
#include "report/pageviewer.h"
#include "report/querypipeline.h"
#include "ui/show.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace korva::bench {
namespace {

using namespace korva::report;
using namespace Qt::StringLiterals;

balance_sheet::BalanceSheetParameters scaleParameters()
{
    balance_sheet::BalanceSheetParameters p;
    p.dataInicial = QDate(2025, 1, 1);
    p.dataFinal = QDate(2025, 12, 31);
    p.dataBase = QDate(2025, 12, 31);
    for (int w = 2001; w <= 2010; ++w)
        p.almoxarifados << w;
    return p;
}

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
    db::Query query(u"Data_Base"_s);
    balance_sheet::setBalanceSheetSql(query);
    balance_sheet::bindBalanceSheetParameters(query, p);
    query.open();
    return timer.nsecsElapsed() / 1e9;
}

struct PreviewFigures
{
    double queryDoneS = 0; // the hourglass goes when the query is open
    double firstPageS = 0;
    int pagesWhenClosed = 0;
    bool stoppedOnClose = false;
};

// From the click to the first page painted in the preview; the preview is then closed, which
// must stop the layout.
PreviewFigures previewRun(const balance_sheet::BalanceSheetParameters& p)
{
    PreviewFigures figures;
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<db::Query> qrRelatorio;
    balance_sheet::BalanceSheetHeader header;
    {
        const ui::WaitCursor hourglass;
        header = balance_sheet::cabecalhoDaExecucao(p);
        balance_sheet::stageWarehouses(p.almoxarifados);
        qrRelatorio = std::make_unique<db::Query>(u"Data_Base"_s);
        balance_sheet::setBalanceSheetSql(*qrRelatorio);
        balance_sheet::bindBalanceSheetParameters(*qrRelatorio, p);
        qrRelatorio->open();
    }
    figures.queryDoneS = timer.nsecsElapsed() / 1e9;
    QueryPipeline pipeline(qrRelatorio.get());
    Report report(balance_sheet::balanceSheetTemplate());
    report.setPipeline(&pipeline);
    report.beforePrint = [&](Report& r) { balance_sheet::aplicaCabecalho(r, header); };

    auto* preview = ui::Form::create<forms::TF_Preview>();
    QObject::connect(preview->ppViewer1, &PageViewer::pageChanged, preview, [&] {
        if (figures.firstPageS > 0 || preview->ppViewer1->absolutePageNo() != 1)
            return;
        preview->ppViewer1->viewport()->repaint();
        figures.firstPageS = timer.nsecsElapsed() / 1e9;
        QTimer::singleShot(0, preview, [&] {
            figures.pagesWhenClosed = report.pages().pageCount();
            preview->close();
        });
    });
    preview->Execute(&report);
    figures.stoppedOnClose = !report.isGenerating() && !report.isGenerated();
    ui::release(preview);
    return figures;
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
    int status = 0;
    try {
        db::Database database(u"Data_Base"_s);
        database.adoptHandle(db);
        querySeconds(p); // warms the file's pages, as any run before the measured ones would
        // The parameter window is on screen when the user clicks: fonts and styles are loaded.
        previewRun(p);
        const PreviewFigures preview = previewRun(p);

        // Query and whole PDF alternate, so a passing load falls on both alike.
        const QString pdf = dir.filePath(u"main-job.pdf"_s);
        std::vector<double> queries, pdfs;
        balance_sheet::BalanceSheetPdf written;
        QElapsedTimer timer;
        for (int i = 0; i < 3; ++i) {
            queries.push_back(querySeconds(p));
            timer.start();
            written = balance_sheet::writeBalanceSheetPdf(p, pdf);
            pdfs.push_back(timer.nsecsElapsed() / 1e9);
        }
        const double query = medianOf(queries);
        const double wholePdf = medianOf(pdfs);

        // The engine alone: the same rows from memory, laid out and written.
        const auto rows = balance_sheet::runBalanceSheetQuery(p);
        TableRowSource memory(rows.columns);
        for (const QVariantList& row : rows.rows)
            memory.append(std::vector<QVariant>(row.begin(), row.end()));
        timer.restart();
        Report engineOnly(balance_sheet::balanceSheetTemplate());
        engineOnly.setPipeline(&memory);
        engineOnly.generate();
        if (!engineOnly.writePdf(dir.filePath(u"engine.pdf"_s)))
            throw std::runtime_error(engineOnly.errorString().toStdString());
        const double engine = timer.nsecsElapsed() / 1e9;
        database.close();

        std::printf("scale                      %d\n", scale);
        std::printf("balance sheet lines        %lld\n", static_cast<long long>(rows.rows.size()));
        std::printf("pages                      %d\n", written.pages);
        std::printf("query (median of 3)        %.3f s\n", query);
        std::printf("click to first page        %.3f s   (goal %.3f s: query + 10 %%)\n",
                    preview.firstPageS, query * 1.10);
        std::printf("  of which the run's query %.3f s\n", preview.queryDoneS);
        std::printf("preview closed after       %d page(s), layout %s\n", preview.pagesWhenClosed,
                    preview.stoppedOnClose ? "stopped" : "NOT stopped");
        std::printf("click to whole PDF (med.)  %.3f s   (goal %.3f s: query + engine)\n", wholePdf,
                    query + engine);
        std::printf("engine, rows in memory     %.3f s\n", engine);
        std::printf("peak memory                %.1f MB\n", peakMemoryBytes() / (1024.0 * 1024.0));
        std::printf("ratio first page %.2f, whole PDF %.2f\n", preview.firstPageS / query,
                    wholePdf / (query + engine));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    korva_close(db);
    return status;
}

} // namespace korva::bench
