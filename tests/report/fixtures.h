// A small ledger report like the balance sheet: two nested groups with keep-together, a detail
// line with a per-group subtotal on the group's last row, group totals, a grand total, and
// page header and footer. Rows are generated from a compact description.
#pragma once

#include "report/reporttemplate.h"
#include "report/rowsource.h"

#include <QDateTime>

#include <memory>

namespace fixture {

// One row: large group code and name, group code and name, line text, amount (null allowed).
struct LedgerLine
{
    int largeGroup;
    QString largeName;
    int group;
    QString groupName;
    QString text;
    QVariant amount;
};

korva::report::ReportTemplate ledgerTemplate();
// Adds ROWCONTROL_NUM / ROWCONTROL_COUNT per group, as the balance sheet query does.
std::unique_ptr<korva::report::TableRowSource> ledgerRows(const std::vector<LedgerLine>& lines);
// n lines spread over groups of groupSize lines, large group 1 then 2 at the middle.
std::vector<LedgerLine> manyLines(int n, int groupSize);

QDateTime fixedClock();
QString tempPdfPath(const QString& name);

} // namespace fixture
