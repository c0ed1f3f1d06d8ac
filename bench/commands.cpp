// The table of sub-commands and the small helpers they share.
#include "commands.h"

#include <QFile>

#include <iterator>

namespace korva::bench {

namespace {
const Command kCommands[] = {
    {"render", "render [--pages N] [--out DIR]  lay out and write a tabular report to PDF, against "
               "straight QPainter drawing", &runRender},
    {"query", "query [--scale N] [--runs R]  the balance sheet query on a generated database, against a "
              "scan of every table it reads", &runQuery},
    {"pick-list", "pick-list [--rows N]  a search dialog's list over N rows: first rows, search "
                  "and a scroll to the end, against the server alone", &runPickList},
};
} // namespace

const Command* commands() { return kCommands; }
int commandCount() { return int(std::size(kCommands)); }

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

QString option(const QStringList& arguments, const QString& name, const QString& fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

} // namespace korva::bench
