// The rows of an open query as a table model for the pick-list grids: one column per field,
// headed by the field's name, reset whenever the query opens or closes. Cell texts follow the
// platform's text form of a value (integers in decimal, dates as "dd/mm/yyyy").
#pragma once

#include "db/fieldtype.h"

#include <QAbstractTableModel>

namespace korva::db {
class Query;
}

namespace korva::search {

class QueryGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QueryGridModel(db::Query* query, QObject* parent = nullptr);

    db::Query* query() const { return m_query; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The grid's text of one value of the given field type.
    static QString cellText(const QVariant& value, db::FieldType type);

private:
    void reset();
    void rowsArrived();

    db::Query* m_query;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace korva::search
