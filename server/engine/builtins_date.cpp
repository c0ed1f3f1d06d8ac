// Date built-ins: TO_DATE with Oracle's format models, ADD_MONTHS and LAST_DAY keeping the
// time of day, MONTHS_BETWEEN, and the date side of ROUND and TRUNC. Dates are day numbers, so d + 1 and d1 - d2 need nothing here.
#include "builtins.h"

#include "../dialect/translator.h"
#include "oracle_format.h"
#include "session.h"

#include <QDate>

#include <array>
#include <cctype>
#include <cmath>

namespace korva::server {
namespace {

enum class DateUnit
{
    Year,
    Quarter,
    Month,
    Day,
    Hour,
    Minute
};

DateUnit dateUnit(const std::string& text)
{
    std::string u;
    for (char c : text)
        if (c != ' ')
            u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const std::array<std::pair<const char*, DateUnit>, 19> kUnits = {{
        {"SYYYY", DateUnit::Year}, {"YYYY", DateUnit::Year},   {"YEAR", DateUnit::Year},
        {"SYEAR", DateUnit::Year}, {"YYY", DateUnit::Year},    {"YY", DateUnit::Year},
        {"Y", DateUnit::Year},     {"RR", DateUnit::Year},     {"Q", DateUnit::Quarter},
        {"MONTH", DateUnit::Month}, {"MON", DateUnit::Month},  {"MM", DateUnit::Month},
        {"RM", DateUnit::Month},   {"DD", DateUnit::Day},      {"DDD", DateUnit::Day},
        {"J", DateUnit::Day},      {"HH", DateUnit::Hour},     {"HH24", DateUnit::Hour},
        {"MI", DateUnit::Minute},
    }};
    if (u == "HH12")
        return DateUnit::Hour;
    for (const auto& [name, unit] : kUnits)
        if (u == name)
            return unit;
    throw sql::Error(1898, "too many precision specifiers ('" + text +
                               "' is not a supported date unit)");
}

} // namespace

double roundDate(double days, const std::string& unitText, bool truncate)
{
    const DateUnit unit = dateUnit(unitText);
    int y, m, d;
    dateFromDays(days, y, m, d);
    const double day = std::floor(days);
    // The time of day in whole seconds, as the formats show it.
    const int secs = static_cast<int>(std::lround((days - day) * 86400.0));
    switch (unit) {
    case DateUnit::Year:
        // Rounds up from 1 July.
        return daysFromDate(!truncate && m >= 7 ? y + 1 : y, 1, 1);
    case DateUnit::Quarter: {
        // Rounds up from the 16th day of the quarter's second month.
        const int first = (m - 1) / 3 * 3 + 1;
        const bool up = !truncate && (m > first + 1 || (m == first + 1 && d >= 16));
        const int month = up ? first + 3 : first;
        return month > 12 ? daysFromDate(y + 1, 1, 1) : daysFromDate(y, month, 1);
    }
    case DateUnit::Month: {
        // Rounds up from the 16th.
        if (truncate || d < 16)
            return daysFromDate(y, m, 1);
        return m == 12 ? daysFromDate(y + 1, 1, 1) : daysFromDate(y, m + 1, 1);
    }
    case DateUnit::Day:
        // Rounds up from noon.
        return !truncate && secs >= 43200 ? day + 1 : day;
    case DateUnit::Hour:
        return day + (truncate ? secs / 3600 : (secs + 1800) / 3600) * 3600 / 86400.0;
    case DateUnit::Minute:
        return day + (truncate ? secs / 60 : (secs + 30) / 60) * 60 / 86400.0;
    }
    return day;
}

namespace {

Value toDate(Session& s, const Args& a)
{
    if (a.isNull(0) || (a.count() > 1 && a.isNull(1)))
        return {};
    if (a.isDate(0))
        return a.value(0);
    const std::string fmt = a.count() > 1 ? a.text(1) : s.nls().dateFormat;
    return Value::date(parseDate(oracleText(s, a, 0), fmt));
}

Value addMonths(Session&, const Args& a)
{
    if (a.isNull(0) || a.isNull(1))
        return {};
    const double d = a.number(0);
    int y, m, day;
    dateFromDays(d, y, m, day);
    const QDate from(y, m, day);
    QDate to = from.addMonths(static_cast<int>(a.clamped(1, -120000, 120000)));
    if (day == from.daysInMonth())
        to = QDate(to.year(), to.month(), to.daysInMonth()); // last day stays last day
    return Value::date(daysFromDate(to.year(), to.month(), to.day()) + (d - std::floor(d)));
}

Value lastDay(Session&, const Args& a)
{
    if (a.isNull(0))
        return {};
    const double d = a.number(0);
    int y, m, day;
    dateFromDays(d, y, m, day);
    return Value::date(daysFromDate(y, m, QDate(y, m, 1).daysInMonth()) + (d - std::floor(d)));
}

Value monthsBetween(Session&, const Args& a)
{
    if (a.isNull(0) || a.isNull(1))
        return {};
    int y1, m1, d1, y2, m2, d2;
    dateFromDays(a.number(0), y1, m1, d1);
    dateFromDays(a.number(1), y2, m2, d2);
    const double months = (y1 - y2) * 12 + (m1 - m2);
    const bool lastDays =
        d1 == QDate(y1, m1, 1).daysInMonth() && d2 == QDate(y2, m2, 1).daysInMonth();
    if (d1 == d2 || lastDays)
        return months;
    const double f1 = a.number(0) - std::floor(a.number(0)),
                 f2 = a.number(1) - std::floor(a.number(1));
    return months + ((d1 - d2) + (f1 - f2)) / 31.0;
}

constexpr std::array kDate = {
    FunctionDef{"KORVA_TO_DATE", 1, toDate, false},
    FunctionDef{"KORVA_TO_DATE", 2, toDate, false},
    FunctionDef{"KORVA_ADD_MONTHS", 2, addMonths, true},
    FunctionDef{"KORVA_LAST_DAY", 1, lastDay, true},
    FunctionDef{"KORVA_MONTHS_BETWEEN", 2, monthsBetween, true},
};

} // namespace

std::span<const FunctionDef> dateBuiltins()
{
    return kDate;
}

} // namespace korva::server
