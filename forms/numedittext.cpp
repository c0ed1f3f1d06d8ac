// The numeric edit's text rules.
#include "forms/numedittext.h"

#include <algorithm>
#include <cmath>

namespace korva::forms::numedit {

QChar decimalSeparator(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

double TextToValue(const QString& text, const QLocale& locale)
{
    const QChar separator = decimalSeparator(locale);
    QString accumulator = QStringLiteral("0");
    bool hasSeparator = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            accumulator += c;
        } else if (c == separator && !hasSeparator) {
            accumulator += c;
            hasSeparator = true;
        }
    }
    // A trailing separator ("5,") reads as the number before it.
    if (accumulator.endsWith(separator))
        accumulator.chop(1);
    // Read with the separator and no grouping, so only the locale's decimal mark counts.
    QLocale reader = locale;
    reader.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = reader.toDouble(accumulator, &ok);
    if (!ok)
        value = 0;
    if (accumulator != QStringLiteral("0") && text.startsWith(u'-'))
        value = -value;
    return value;
}

namespace {

QString format(double value, int decimals, const QLocale& locale, bool grouped)
{
    QLocale writer = locale;
    writer.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    QString text = writer.toString(value, 'f', decimals);
    // A value that rounds to zero prints without a sign ("-0,00" is not a number anyone typed).
    const QString minus = writer.negativeSign();
    if (text.startsWith(minus)
        && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        text.remove(0, minus.size());
    return text;
}

} // namespace

QString fixedText(double value, int decimals, const QLocale& locale)
{
    return format(value, decimals, locale, false);
}

QString separatedText(double value, int decimals, const QLocale& locale)
{
    return format(value, decimals, locale, true);
}

int textLeft(Align alignment, int left, int right, int textWidth, int marginX)
{
    switch (alignment) {
    case Align::Left: return left + marginX;
    case Align::Right: return right - textWidth - marginX - 1;
    case Align::Center: return int(std::floor((left + right - textWidth) / 2.0));
    }
    return left + marginX;
}

} // namespace korva::forms::numedit
