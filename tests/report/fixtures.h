// The balance sheet's template with rows of its thirteen columns generated from a compact
// description: two nested groups with keep-together, a per-group subtotal on the group's last
// row, large-group totals, the result, page header and footer.
#pragma once

#include "report/reporttemplate.h"
#include "report/rowsource.h"

#include <QDateTime>

#include <memory>

namespace fixture {

// One row: large group code and name, group code and name, line text (DESCRICAO_SUBGRUPO),
// amount (null allowed), and optionally the line's code and bank account number.
struct LedgerLine
{
    int largeGroup;
    QString largeName;
    int group;
    QString groupName;
    QString text;
    QVariant amount;
    QVariant code{};
    QString account{};
};

// The product's template, with the metadata this suite checks.
korva::report::ReportTemplate balanceSheet();
// Adds ROWCONTROL_NUM / ROWCONTROL_COUNT per group, as the balance sheet query does.
std::unique_ptr<korva::report::TableRowSource> ledgerRows(const std::vector<LedgerLine>& lines);
// n lines spread over groups of groupSize lines, large group 1 then 2 at the middle.
std::vector<LedgerLine> manyLines(int n, int groupSize);

QDateTime fixedClock();
QString tempPdfPath(const QString& name);

} // namespace fixture
