// Reading a query through the engine's row interface. A closed query reads as no rows.
#include "querypipeline.h"

#include "core/datetime.h"
#include "db/query.h"

namespace korva::report {

QStringList QueryPipeline::fieldNames() const
{
    return m_query && m_query->isActive() ? m_query->fieldNames() : QStringList();
}

bool QueryPipeline::first()
{
    if (!m_query || !m_query->isActive())
        return false;
    m_query->first();
    return true;
}

bool QueryPipeline::eof() const
{
    return !m_query || !m_query->isActive() || m_query->eof();
}

void QueryPipeline::next()
{
    if (!eof())
        m_query->next();
}

QVariant QueryPipeline::value(int field) const
{
    if (eof() || field < 0 || field >= m_query->fieldCount())
        return {};
    const QVariant value = m_query->value(m_query->recNo(), field);
    if (m_query->fieldType(field) == db::FieldType::DateTime && !value.isNull())
        return toQDateTime(value.toDouble());
    return value;
}

} // namespace korva::report
