// The engine's data pipeline: a forward reader of rows with fields by name. The engine knows
// nothing of the database layer; an adapter over a query (or a table in memory) implements this.
#pragma once

#include <QStringList>
#include <QVariant>

#include <vector>

namespace korva::report {

class RowSource
{
public:
    virtual ~RowSource() = default;

    virtual QStringList fieldNames() const = 0;
    // Position on the first row again; false when the source cannot restart.
    virtual bool first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    // The current row's value of a field by position; null past the end.
    virtual QVariant value(int field) const = 0;
};

// Rows held in memory, for reports built from computed data, tests and benchmarks.
class TableRowSource : public RowSource
{
public:
    explicit TableRowSource(QStringList fields, std::vector<std::vector<QVariant>> rows = {})
        : m_fields(std::move(fields)), m_rows(std::move(rows))
    {
    }

    void append(std::vector<QVariant> row) { m_rows.push_back(std::move(row)); }

    QStringList fieldNames() const override { return m_fields; }
    bool first() override
    {
        m_current = 0;
        return true;
    }
    bool eof() const override { return m_current >= m_rows.size(); }
    void next() override
    {
        if (m_current < m_rows.size())
            ++m_current;
    }
    QVariant value(int field) const override
    {
        if (eof() || field < 0 || size_t(field) >= m_rows[m_current].size())
            return {};
        return m_rows[m_current][size_t(field)];
    }

private:
    QStringList m_fields;
    std::vector<std::vector<QVariant>> m_rows;
    size_t m_current = 0;
};

} // namespace korva::report
