// The table of sub-commands and the small helpers they share.
#include "commands.h"

#include "korva/dbi.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace korva::bench {

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"render",
         "lay out and write a tabular report to PDF, against straight QPainter drawing",
         {
             {"--pages", "N", "pages to lay out (default 5000)"},
             {"--out", "DIR", "folder for the PDF (default the temporary folder)"},
         },
         &runRender},
        {"query",
         "the balance sheet query on a generated database, against a scan of every table it "
         "reads",
         {
             {"--scale", "N", "scale of the generated database (default 1)"},
             {"--runs", "R", "times the query runs (default 5)"},
             {"--backend", "B", "sqlite (default) or postgres: then the SQLite query's time "
                                "is measured beside it in the same run"},
             {"--server", "CONNINFO", "the PostgreSQL cluster to create the database on "
                                      "(default: KORVA_TEST_PG)"},
         },
         &runQuery},
        {"main-job",
         "the balance sheet window's buttons clicked: to the first page in the preview and to the "
         "whole PDF, beside the query's own time, on a generated database",
         {
             {"--scale", "N", "scale of the generated database (default 1)"},
         },
         &runMainJob},
        {"pick-list",
         "a search dialog's list over N rows: first rows, search and a scroll to the end, against "
         "the server alone",
         {
             {"--rows", "N", "rows in the listed table (default 100000)"},
         },
         &runPickList},
        {"drill",
         "the composition of the balance sheet's lines on a generated database, the largest and "
         "the slowest line against the report query's time in the same run",
         {
             {"--scale", "N", "scale of the generated database (default 1)"},
         },
         &runDrill},
    };
    return table;
}

std::string usageLine(const Command& command)
{
    std::string line = command.name;
    for (const korva::cli::Flag& f : command.flags)
        line += std::string(" [") + f.name + (f.value ? std::string(" ") + f.value : "") + ']';
    return line;
}

qint64 peakMemoryBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void flushToDisk(const char* path)
{
    const int fd = ::open(path, O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

korva_db* openGeneratedDatabase(const QTemporaryDir& dir, int scale)
{
    const QByteArray path = dir.filePath(QStringLiteral("scale.db")).toUtf8();
    char err[1024] = "";
    QElapsedTimer timer;
    timer.start();
    if (korva_create_database(path.constData(), 2, scale, err, sizeof err) != KORVA_OK) {
        std::fprintf(stderr, "%s\n", err);
        return nullptr;
    }
    std::printf("scale                      %d\n", scale);
    std::printf("generation                 %.2f s\n", timer.nsecsElapsed() / 1e9);
    flushToDisk(path.constData());

    korva_db* db = nullptr;
    if (korva_open(path.constData(), "KORVA", &db) != KORVA_OK) {
        std::fprintf(stderr, "%s\n", korva_errmsg(db));
        korva_close(db);
        return nullptr;
    }
    return db;
}

balance_sheet::BalanceSheetParameters generatedRunParameters()
{
    balance_sheet::BalanceSheetParameters p;
    p.codigoEmpresa = 0;
    p.codigoEmpresaLocal = 0;
    p.dataInicial = QDate(2025, 1, 1);
    p.dataFinal = QDate(2025, 12, 31);
    p.dataBase = QDate(2025, 12, 31);
    for (int w = 2001; w <= 2010; ++w)
        p.almoxarifados << w;
    return p;
}

QString option(const QStringList& arguments, const QString& name, const QString& fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

} // namespace korva::bench
