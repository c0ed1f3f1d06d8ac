// The pick-list grid's model over a query.
#include "search/querygridmodel.h"

#include "core/datetime.h"
#include "db/query.h"

#include <QLocale>

namespace korva::search {

QueryGridModel::QueryGridModel(db::Query* query, QObject* parent)
    : QAbstractTableModel(parent), m_query(query)
{
    connect(query, &db::Query::opened, this, &QueryGridModel::reset);
    connect(query, &db::Query::closed, this, &QueryGridModel::reset);
    connect(query, &db::Query::rowsFetched, this, &QueryGridModel::rowsArrived);
    connect(query, &db::Query::valueChanged, this, [this](int row, int column) {
        emit dataChanged(index(row, column), index(row, column));
    });
    reset();
}

void QueryGridModel::reset()
{
    beginResetModel();
    m_columns = m_query->isActive() ? m_query->fieldCount() : 0;
    m_rows = m_query->isActive() ? m_query->recordCount() : 0;
    endResetModel();
}

void QueryGridModel::rowsArrived()
{
    const int now = m_query->isActive() ? m_query->recordCount() : 0;
    if (now <= m_rows)
        return;
    beginInsertRows({}, m_rows, now - 1);
    m_rows = now;
    endInsertRows();
}

int QueryGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int QueryGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant QueryGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    if (role != Qt::DisplayRole)
        return {};
    return cellText(m_query->value(index.row(), index.column()),
                    m_query->fieldType(index.column()));
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return {};
    if (section < 0 || section >= m_columns)
        return {};
    return m_query->fieldName(section);
}

bool QueryGridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_query->isActive() && !m_query->allFetched();
}

void QueryGridModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_query->isActive())
        return;
    m_query->fetchMore();
    rowsArrived();
}

QString QueryGridModel::cellText(const QVariant& value, db::FieldType type)
{
    if (value.isNull())
        return {};
    if (type == db::FieldType::DateTime)
        return formatDate(value.toDouble());
    if (value.typeId() == QMetaType::Double)
        return QLocale().toString(value.toDouble(), 'g', 15);
    return value.toString();
}

} // namespace korva::search
