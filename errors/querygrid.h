// The grid of the inconsistency window: a table view over the rows of an open query, showing the
// chosen fields under their headings (centred) at their widths, with a footer row whose first
// column holds the row count in a display format ("Total:,0").
//
// The view follows the query: opening or closing it refreshes the rows and the count.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>

#include <vector>

class QTableView;

namespace korva::db {
class Query;
}

// One column of the grid; width 0 keeps the view's default.
struct GridColumn
{
    QString name;
    QString heading;
    QString field;
    int width = 0;
};

class QueryGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    QueryGridModel(korva::db::Query* query, std::vector<GridColumn> columns,
                   QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const std::vector<GridColumn>& columns() const { return m_columns; }

private:
    void refresh();
    int queryColumn(int column) const; // -1 when the query has no such field

    korva::db::Query* m_query;
    std::vector<GridColumn> m_columns;
    std::vector<int> m_queryColumns;
};

class QueryGrid : public QWidget
{
    Q_OBJECT
public:
    QueryGrid(korva::db::Query* query, std::vector<GridColumn> columns, const QString& footerFormat,
              QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    QueryGridModel* model() const { return m_model; }
    // What the footer shows under the first column.
    QString footerText() const;

private:
    class Footer;

    QTableView* m_view;
    QueryGridModel* m_model;
    Footer* m_footer;
    QString m_footerFormat;
};
