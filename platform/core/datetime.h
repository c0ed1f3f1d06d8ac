// The platform's date-time: days since 30 December 1899 as a double, the time of day as the
// fraction; 0 or less stands for "no date". Every conversion to and from Qt goes through here.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace korva {

using DateTime = double;

bool isNoDate(DateTime value);
DateTime fromQDate(const QDate& date);
DateTime fromQDateTime(const QDateTime& dateTime); // local wall-clock time, no time zone shift
QDate toQDate(DateTime value);                     // invalid QDate for "no date"
QDateTime toQDateTime(DateTime value);             // invalid QDateTime for "no date"

// The module's short date format, "dd/mm/yyyy"; empty text for "no date".
QString formatDate(DateTime value);
// "dd/mm/yyyy hh:nn" style formats as the platform writes them (d, dd, m, mm, yy, yyyy, h, hh,
// n, nn, s, ss; "m" after "h" means minutes as well).
QString formatDateTime(DateTime value, const QString& platformFormat);

} // namespace korva
