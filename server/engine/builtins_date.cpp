// Date built-ins: TO_DATE with Oracle's format models, ADD_MONTHS and LAST_DAY keeping the
// time of day, MONTHS_BETWEEN. Dates are day numbers, so d + 1 and d1 - d2 need nothing here.
#include "builtins.h"

#include "../dialect/translator.h"
#include "oracle_format.h"
#include "session.h"

#include <QDate>

#include <array>
#include <cmath>

namespace korva::server {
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
