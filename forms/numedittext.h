// The numeric edit's text rules, apart from the widget so they test from tables: reading a typed
// text as a number, the fixed and the separated formats, and where the unfocused text is drawn.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace korva::forms::numedit {

QChar decimalSeparator(const QLocale& locale);

// The input rule: digits and the first decimal separator are read, everything else skipped; a
// leading "-" negates a non-zero reading. Empty text reads 0.
double TextToValue(const QString& text, const QLocale& locale);

// No thousands separators, exactly decimals decimals, the locale's separator, "-" for negatives.
QString fixedText(double value, int decimals, const QLocale& locale);
// With thousands separators (the unfocused painting when ShowSeparator is on).
QString separatedText(double value, int decimals, const QLocale& locale);

enum class Align { Left, Right, Center };

// Left edge of the text inside [left, right) (right exclusive) for the alignment and margin.
int textLeft(Align alignment, int left, int right, int textWidth, int marginX);

} // namespace korva::forms::numedit
