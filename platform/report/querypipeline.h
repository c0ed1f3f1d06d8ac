// The data pipeline over a query of the database layer: rows in delivered order, fields by
// name, date-time columns handed to the engine as dates so display formats apply to them.
// The pipeline does not open the query: its owner opens it before printing.
#pragma once

#include "rowsource.h"

namespace korva::db {
class Query;
}

namespace korva::report {

class QueryPipeline : public RowSource
{
public:
    explicit QueryPipeline(db::Query* query = nullptr) : m_query(query) {}
    void setQuery(db::Query* query) { m_query = query; }
    db::Query* query() const { return m_query; }

    QStringList fieldNames() const override;
    bool first() override;
    bool eof() const override;
    void next() override;
    QVariant value(int field) const override;

private:
    db::Query* m_query;
};

} // namespace korva::report
