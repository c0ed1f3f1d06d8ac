// One named parameter of a query: a typed value, or null. A name occurring several times in a
// statement carries this one value at every occurrence.
#pragma once

#include "core/datetime.h"
#include "fieldtype.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace korva::db {

class Param
{
public:
    explicit Param(const QString& name = {}) : m_name(name) {}

    QString name() const { return m_name; }
    FieldType dataType() const { return m_type; }
    QVariant value() const { return m_value; }
    bool isNull() const { return m_type == FieldType::Null; }

    void setAsFloat(double value) { set(FieldType::Number, value); }
    void setAsInteger(qint64 value) { set(FieldType::Integer, value); }
    void setAsString(const QString& value) { set(FieldType::Text, value); }
    void setAsDateTime(DateTime value) { set(FieldType::DateTime, value); }
    void setAsBlob(const QByteArray& value) { set(FieldType::Blob, value); }
    void clear() { set(FieldType::Null, QVariant()); }

private:
    void set(FieldType type, const QVariant& value)
    {
        m_type = type;
        m_value = value;
    }

    QString m_name;
    FieldType m_type = FieldType::Null;
    QVariant m_value;
};

} // namespace korva::db
