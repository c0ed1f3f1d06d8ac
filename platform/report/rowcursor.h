// Rows of a RowSource copied as they are read, with look-ahead: keep-together needs to see the
// rest of a group before its header prints.
#pragma once

#include "rowsource.h"

#include <QHash>
#include <QString>

#include <deque>
#include <vector>

namespace korva::report {

using Row = std::vector<QVariant>;

class RowCursor
{
public:
    explicit RowCursor(RowSource* source);

    void restart();
    const Row* current() const { return m_ahead.empty() ? nullptr : &m_ahead.front(); }
    const Row* peek(size_t offset); // 0 is the current row; null past the end
    void advance();

    int fieldIndex(const QString& name) const; // matched without case; -1 when unknown
    int fieldCount() const { return m_fieldCount; }
    QVariant value(const Row* row, int field) const
    {
        return row && field >= 0 && size_t(field) < row->size() ? (*row)[size_t(field)]
                                                                : QVariant();
    }
    QVariant currentValue(const QString& name) const { return value(current(), fieldIndex(name)); }

private:
    bool readOne();

    RowSource* m_source;
    QHash<QString, int> m_fields; // lower-case name -> position
    int m_fieldCount = 0;
    std::deque<Row> m_ahead;
};

} // namespace korva::report
