// A read-only grid over a query with defined columns: a table view with rows selected whole, the
// columns' widths, and a footer row that shows under each column its summary (the row count or
// the column's sum, in the column's footer format). The footer is shown when some column has a
// summary; as the summaries are of the whole result, showing one reads the result to its end,
// unless the summaries wait for the last row (a window that reads its rows on while it shows the
// first ones).
#pragma once

#include "grid/gridcolumn.h"

#include <QWidget>

#include <vector>

class QTableView;

namespace korva::db {
class Query;
}

namespace korva::grid {

class QueryGridModel;

class QueryGrid : public QWidget
{
    Q_OBJECT
public:
    QueryGrid(db::Query* query, std::vector<GridColumn> columns, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    QueryGridModel* model() const { return m_model; }
    // What the footer shows under the column; empty when it has no summary, and while rows
    // remain unread when the summaries wait for the last row.
    QString footerText(int column = 0);
    // Summaries that wait for the last row instead of reading the result to its end; whoever
    // reads it on calls refreshFooter() when the last row is in.
    void setSummariesWaitForLastRow(bool wait) { m_waitForLastRow = wait; }
    void refreshFooter();

private:
    class Footer;

    QTableView* m_view;
    QueryGridModel* m_model;
    Footer* m_footer;
    bool m_waitForLastRow = false;
};

} // namespace korva::grid
