// What a before-print event sees: the template (to change items), the current row's fields and
// the page being laid out.
#pragma once

#include "reporttemplate.h"

#include <QVariant>

#include <vector>

namespace korva::report {

class RowCursor;
using Row = std::vector<QVariant>;

class PrintContext
{
public:
    PrintContext(ReportTemplate& report, const RowCursor* fields, const Row* row, int pageNumber)
        : m_report(report), m_fields(fields), m_row(row), m_pageNumber(pageNumber)
    {
    }

    ReportTemplate& report() const { return m_report; }
    ReportItem* item(const QString& name) const { return m_report.findItem(name); }
    // The current row's value of a field (matched without case); null when there is no row.
    QVariant value(const QString& field) const;
    int pageNumber() const { return m_pageNumber; } // 1-based; 0 before the first page

private:
    ReportTemplate& m_report;
    const RowCursor* m_fields;
    const Row* m_row;
    int m_pageNumber;
};

} // namespace korva::report
