// Reading rows ahead of the layout, and the event context's field access built on it.
#include "rowcursor.h"

#include "printcontext.h"

namespace korva::report {

QVariant PrintContext::value(const QString& field) const
{
    return m_fields ? m_fields->value(m_row, m_fields->fieldIndex(field)) : QVariant();
}

RowCursor::RowCursor(RowSource* source) : m_source(source)
{
    if (!m_source)
        return;
    const QStringList names = m_source->fieldNames();
    m_fieldCount = int(names.size());
    for (int i = 0; i < m_fieldCount; ++i)
        m_fields.insert(names.at(i).toLower(), i);
}

void RowCursor::restart()
{
    m_ahead.clear();
    if (m_source && m_source->first())
        readOne();
}

bool RowCursor::readOne()
{
    if (!m_source || m_source->eof())
        return false;
    Row row(static_cast<size_t>(m_fieldCount));
    for (int i = 0; i < m_fieldCount; ++i)
        row[size_t(i)] = m_source->value(i);
    m_ahead.push_back(std::move(row));
    m_source->next();
    return true;
}

const Row* RowCursor::peek(size_t offset)
{
    while (m_ahead.size() <= offset)
        if (!readOne())
            return nullptr;
    return &m_ahead[offset];
}

void RowCursor::advance()
{
    if (!m_ahead.empty())
        m_ahead.pop_front();
    if (m_ahead.empty())
        readOne();
}

int RowCursor::fieldIndex(const QString& name) const
{
    return m_fields.value(name.toLower(), -1);
}

} // namespace korva::report
