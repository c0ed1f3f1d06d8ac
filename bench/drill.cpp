// korva-bench drill [--scale N]: the composition of the balance sheet's lines on a synthetic
// company group. One run of this program generates one database of scale N (init-db --scale N)
// and measures on it, with the parameters of `korva-bench query`: the report query's time
// through the module's database layer (median of three runs after a warming one), then, in one
// consistent read with the report's rows as the preview holds them, the composition of every
// line read whole (composicaoDaLinha on "Data_Base", as the command line and the workbook read
// it), and two lines opened as the preview opens them, in the composition window: the largest
// (by documents) and the slowest of the others read whole, each until its first rows are in the
// grid and until the last is in with the foot sum checked (median of three). It prints them, how
// many lines did not add up (always 0 unless the data changed), peak memory, "first rows R" (the
// largest line's first rows over the query's time) and last "ratio R": the later of the two
// lines' last rows over the query's time.
#include "commands.h"

#include "balance_sheet_composition.h"
#include "balance_sheet_query.h"
#include "db/database.h"
#include "grid/querygrid.h"
#include "grid/querygridmodel.h"
#include "korva/dbi.h"
#include "tf_composicaodosaldo.h"
#include "ui/show.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace korva::bench {
namespace {

struct LineTime
{
    QString key;
    qsizetype documents = 0;
    double seconds = 0;
};

void printLine(const char* caption, const LineTime& line)
{
    std::printf("%-26s %.3f s  %s, %lld documents\n", caption, line.seconds,
                qUtf8Printable(line.key), static_cast<long long>(line.documents));
}

struct WindowTime
{
    double firstRows = 0;
    int firstDocuments = 0;
    double lastRow = 0;
    int documents = 0;
    bool addsUp = false;
};

// The line opened in the composition window as the preview opens it, shown without a modal
// loop: until Mostra returns with the first rows in the grid, then until the last is in.
WindowTime openInWindow(const balance_sheet::BalanceSheetParameters& p,
                        const balance_sheet::BalanceSheetRows& rows,
                        const balance_sheet::ChaveDaLinha& key)
{
    namespace bs = balance_sheet;
    WindowTime t;
    QElapsedTimer timer;
    timer.start();
    auto* window = ui::Form::create<bs::TF_ComposicaoDoSaldo>();
    window->Mostra(p, bs::linhaDaComposicao(rows, key), key.texto());
    ui::showNonModal(window);
    t.firstRows = timer.nsecsElapsed() / 1e9;
    t.firstDocuments = window->DBGrid1->model()->rowCount();
    if (!window->LeituraConcluida()) {
        QEventLoop loop;
        QObject::connect(window, &bs::TF_ComposicaoDoSaldo::leituraConcluida, &loop,
                         &QEventLoop::quit);
        loop.exec();
    }
    t.lastRow = timer.nsecsElapsed() / 1e9;
    t.documents = window->DBGrid1->model()->rowCount();
    t.addsUp = window->L_Aviso->isHidden();
    window->close();
    ui::release(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return t;
}

// The medians of a line's openings; an opening that did not show every document adding up to
// the line counts as a mismatch.
struct Opened
{
    double firstRows = 0;
    double lastRow = 0;
};

Opened opened(const std::vector<WindowTime>& times, const LineTime& line, int& mismatched)
{
    std::vector<double> firstRows, lastRow;
    for (const WindowTime& w : times) {
        firstRows.push_back(w.firstRows);
        lastRow.push_back(w.lastRow);
        mismatched += w.addsUp && w.documents == line.documents ? 0 : 1;
    }
    return {median(firstRows), median(lastRow)};
}

void printOpened(const char* caption, const LineTime& line, const Opened& o, int firstDocuments)
{
    std::printf("%-26s %s, %lld documents\n", caption, qUtf8Printable(line.key),
                static_cast<long long>(line.documents));
    std::printf("  window, first rows       %.3f s  (%d documents)\n", o.firstRows, firstDocuments);
    std::printf("  window, last row in      %.3f s  (median of 3)\n", o.lastRow);
    printLine("  read whole", line);
}

} // namespace

int runDrill(const QStringList& arguments)
{
    namespace bs = balance_sheet;
    const int scale = option(arguments, QStringLiteral("--scale"), QStringLiteral("1")).toInt();
    if (scale < 1) {
        std::fprintf(stderr, "korva-bench drill: --scale needs a whole number of at least 1\n");
        return 2;
    }
    QTemporaryDir dir;
    korva_db* db = openGeneratedDatabase(dir, scale);
    if (!db)
        return 1;
    QElapsedTimer timer;
    timer.start();
    const bs::BalanceSheetParameters p = generatedRunParameters();
    int status = 0;
    try {
        db::Database database(QStringLiteral("Data_Base"));
        database.adoptHandle(db);
        bs::runBalanceSheetQuery(p);
        std::vector<double> queryTimes;
        for (int i = 0; i < 3; ++i) {
            timer.restart();
            bs::runBalanceSheetQuery(p);
            queryTimes.push_back(timer.nsecsElapsed() / 1e9);
        }
        const double query = median(queryTimes);

        std::vector<LineTime> lines;
        int mismatched = 0;
        double total = 0;
        std::vector<LineTime>::const_iterator largest;
        std::vector<LineTime>::const_iterator slowest;
        std::vector<WindowTime> largestTimes;
        std::vector<WindowTime> slowestTimes;
        {
            bs::LeituraConsistente read;
            const bs::BalanceSheetRows rows = bs::runBalanceSheetQuery(p);
            for (int i = 0; i < rows.rows.size(); ++i) {
                const bs::ChaveDaLinha key = bs::chaveDaLinha(rows, i);
                timer.restart();
                const bs::ComposicaoDaLinha c = bs::composicaoDaLinha(p, rows, key);
                const double seconds = timer.nsecsElapsed() / 1e9;
                total += seconds;
                mismatched += c.aviso.isEmpty() ? 0 : 1;
                lines.push_back({key.texto(), c.rows.size(), seconds});
            }
            largest = std::max_element(
                lines.begin(), lines.end(),
                [](const LineTime& a, const LineTime& b) { return a.documents < b.documents; });
            slowest = std::max_element(
                lines.begin(), lines.end(), [&](const LineTime& a, const LineTime& b) {
                    // The largest line is opened anyway: the next to watch is the slowest of
                    // the others.
                    return (&a == &*largest ? -1 : a.seconds) < (&b == &*largest ? -1 : b.seconds);
                });
            for (int i = 0; largest != lines.end() && i < 3; ++i) {
                largestTimes.push_back(
                    openInWindow(p, rows, bs::chaveDaLinha(rows, int(largest - lines.begin()))));
                if (slowest != largest)
                    slowestTimes.push_back(openInWindow(
                        p, rows, bs::chaveDaLinha(rows, int(slowest - lines.begin()))));
            }
        }
        database.close();
        if (lines.empty()) {
            std::fprintf(stderr, "korva-bench drill: the balance sheet has no lines\n");
            korva_close(db);
            return 1;
        }
        const Opened largestOpened = opened(largestTimes, *largest, mismatched);
        const Opened slowestOpened =
            slowest == largest ? largestOpened : opened(slowestTimes, *slowest, mismatched);
        std::printf("balance sheet lines        %lld\n", static_cast<long long>(lines.size()));
        std::printf("query (median of 3)        %.3f s\n", query);
        printOpened("largest line", *largest, largestOpened, largestTimes.front().firstDocuments);
        if (slowest != largest)
            printOpened("slowest other line", *slowest, slowestOpened,
                        slowestTimes.front().firstDocuments);
        std::printf("every line, one by one     %.3f s\n", total);
        std::printf("lines not adding up        %d\n", mismatched);
        std::printf("peak memory                %.1f MB\n", peakMemoryBytes() / (1024.0 * 1024.0));
        std::printf("first rows %.3f\n", largestOpened.firstRows / query);
        std::printf("ratio %.2f\n", std::max(largestOpened.lastRow, slowestOpened.lastRow) / query);
        status = mismatched ? 1 : 0;

    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    korva_close(db);
    return status;
}

} // namespace korva::bench
