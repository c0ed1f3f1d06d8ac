// How the spreadsheet-application export reads a field's text: as a number in the locale's
// notation, else as a date in the short date format, else as text. "00123" reads as 123 and
// "05/03/2024" as 5 March 2024.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

namespace korva::forms {

// A number written with the locale's decimal separator, an optional sign and exponent and no
// thousands separators; blanks around it are ignored. Not infinities or NaN.
std::optional<double> lerNumero(const QString& text, const QLocale& locale = QLocale());

// A date in the short date format "dd/mm/yyyy"; one-digit days and months and two-digit years
// are read as well. A time of day after the date does not read as a date.
std::optional<QDate> lerData(const QString& text);

} // namespace korva::forms
