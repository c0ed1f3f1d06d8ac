// Field values and their conversions, as the platform's fields convert them.
#include "field.h"

#include "databaseerror.h"
#include "query.h"

#include <QLocale>

#include <cmath>

namespace korva::db {

namespace {

QLocale numberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

bool holdsText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}
bool holdsBlob(const QVariant& v)
{
    return v.typeId() == QMetaType::QByteArray;
}
bool holdsInteger(const QVariant& v)
{
    const int id = v.typeId();
    return id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::Short ||
           id == QMetaType::UChar || id == QMetaType::UInt || id == QMetaType::ULongLong;
}

double textToFloat(const QString& text)
{
    bool ok = false;
    const double value = numberLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

} // namespace

QString Field::fieldName() const
{
    return m_query->fieldName(m_index);
}

FieldType Field::dataType() const
{
    return m_query->fieldType(m_index);
}

QVariant Field::value() const
{
    return m_query->value(m_query->recNo(), m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return QString();
    if (holdsText(v))
        return v.toString();
    if (holdsBlob(v))
        return QString::fromUtf8(v.toByteArray());
    if (holdsInteger(v))
        return QString::number(v.toLongLong());
    const double d = v.toDouble();
    if (dataType() == FieldType::DateTime) {
        if (d != std::floor(d))
            return formatDateTime(d, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
        return formatDate(d);
    }
    return numberLocale().toString(d, 'g', 15);
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (holdsText(v))
        return textToFloat(v.toString());
    if (holdsBlob(v))
        throw DatabaseError(
            QStringLiteral("Field \"%1\" cannot be read as a number").arg(fieldName()));
    return v.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (holdsInteger(v))
        return v.toLongLong();
    if (holdsText(v)) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw DatabaseError(
                QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return n;
    }
    if (holdsBlob(v))
        throw DatabaseError(
            QStringLiteral("Field \"%1\" cannot be read as an integer").arg(fieldName()));
    return static_cast<qint64>(std::nearbyint(v.toDouble()));
}

DateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (holdsText(v)) {
        const QString text = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        if (!dt.isValid())
            throw DatabaseError(QStringLiteral("'%1' is not a valid date").arg(text));
        return fromQDateTime(dt);
    }
    if (holdsBlob(v))
        throw DatabaseError(
            QStringLiteral("Field \"%1\" cannot be read as a date").arg(fieldName()));
    return v.toDouble();
}

QByteArray Field::asBlob() const
{
    const QVariant v = value();
    if (v.isNull())
        return QByteArray();
    if (holdsBlob(v))
        return v.toByteArray();
    return asString().toUtf8();
}

void Field::setValue(const QVariant& value)
{
    if (m_query->isEmpty())
        throw DatabaseError(QStringLiteral("Cannot modify an empty dataset"));
    m_query->setValue(m_query->recNo(), m_index, value);
}

} // namespace korva::db
