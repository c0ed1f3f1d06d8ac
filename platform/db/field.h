// A column of an open query, read at the query's current row. Fields are small handles that the
// query hands out; they stay valid while the query stays open.
#pragma once

#include "core/datetime.h"
#include "fieldtype.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace korva::db {

class Query;

class Field
{
public:
    Field(Query* query, int index) : m_query(query), m_index(index) {}

    QString fieldName() const;
    int index() const { return m_index; }
    FieldType dataType() const;

    // Null for a null value; otherwise qint64, double (numbers and date-times), QString or
    // QByteArray.
    QVariant value() const;
    bool isNull() const;
    // Text of the value: integers in decimal, numbers in general format with up to 15 significant
    // digits and the locale's decimal separator, date-times as "dd/mm/yyyy" (with " hh:nn:ss"
    // when there is a time of day); empty for null.
    QString asString() const;
    double asFloat() const;      // 0 for null; text is read with the locale's decimal separator
    qint64 asInteger() const;    // 0 for null; numbers round half to even
    DateTime asDateTime() const; // 0 for null
    QByteArray asBlob() const;

    // Only on a query with a local editable copy (Query::setCachedUpdates).
    void setValue(const QVariant& value);
    void setAsInteger(qint64 value) { setValue(value); }
    void setAsString(const QString& value) { setValue(value); }
    void setAsFloat(double value) { setValue(value); }

private:
    Query* m_query;
    int m_index;
};

} // namespace korva::db
