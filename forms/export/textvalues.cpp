// Reading numbers and dates from text, as the spreadsheet-application export does.
#include "forms/export/textvalues.h"

#include <QRegularExpression>

#include <cmath>

namespace korva::forms {

std::optional<double> lerNumero(const QString& text, const QLocale& locale)
{
    const QString s = text.trimmed();
    const QString point = QRegularExpression::escape(locale.decimalPoint());
    // Digits with at most one decimal separator, at least one digit, an optional exponent.
    const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)?$").arg(point));
    if (!pattern.match(s).hasMatch())
        return std::nullopt;
    QString c = s;
    c.replace(locale.decimalPoint(), QStringLiteral("."));
    bool ok = false;
    const double value = QLocale::c().toDouble(c, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QDate> lerData(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900; // the platform's two-digit year window
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace korva::forms
