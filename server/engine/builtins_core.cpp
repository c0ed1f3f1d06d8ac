// Built-ins the front end relies on for Oracle's semantics: DECODE matching NULL with NULL,
// NVL2, the divisor check behind "/", "||" skipping NULLs, the date marker behind SYSDATE, and
// the NLS conversions of text into typed session-table columns.
#include "builtins.h"

#include "../dialect/translator.h"
#include "oracle_format.h"
#include "session.h"

#include <array>

namespace korva::server {

std::string oracleText(Session& session, const Args& args, int i)
{
    if (args.isNull(i))
        return {};
    if (args.isDate(i))
        return formatDate(args.number(i), session.nls().dateFormat);
    const Value v = args.value(i);
    if (v.isInteger())
        return integerText(v.integer());
    if (v.isReal())
        return numberText(v.real());
    return args.text(i);
}

namespace {

bool sameValue(Session& s, const Args& a, int x, int y)
{
    if (a.isNull(x) || a.isNull(y))
        return a.isNull(x) && a.isNull(y);
    if (a.isNumeric(x) && a.isNumeric(y))
        return a.number(x) == a.number(y);
    return oracleText(s, a, x) == oracleText(s, a, y);
}

Value decode(Session& s, const Args& a)
{
    if (a.count() < 3)
        throw sql::Error(938, "not enough arguments for function DECODE");
    int i = 1;
    for (; i + 1 < a.count(); i += 2)
        if (sameValue(s, a, 0, i))
            return a.value(i + 1);
    return i < a.count() ? a.value(i) : Value();
}

Value nvl2(Session&, const Args& a)
{
    return a.isNull(0) ? a.value(2) : a.value(1);
}

Value divisor(Session& s, const Args& a)
{
    if (a.isNull(0))
        return {};
    const double v = a.isNumeric(0) ? a.number(0) : parseNumber(a.text(0), s.nls());
    if (v == 0)
        throw sql::Error(1476, "divisor is equal to zero");
    return v;
}

Value concat(Session& s, const Args& a)
{
    std::string out;
    for (int i = 0; i < a.count(); ++i)
        out += oracleText(s, a, i);
    return out.empty() ? Value() : Value(out);
}

Value markDate(Session&, const Args& a)
{
    return a.isNull(0) ? Value() : Value::date(a.number(0));
}

// Text written into a NUMBER column of a session table, read by the session's settings.
Value nlsNumber(Session& s, const Args& a)
{
    if (a.isNull(0) || a.isNumeric(0))
        return a.value(0);
    return parseNumber(a.text(0), s.nls());
}

Value nlsDate(Session& s, const Args& a)
{
    if (a.isNull(0) || a.isNumeric(0))
        return a.isNull(0) ? Value() : Value::date(a.number(0));
    const std::string t = a.text(0);
    try {
        return Value::date(parseDate(t, s.nls().dateFormat + " HH24:MI:SS"));
    } catch (const sql::Error&) {
        return Value::date(parseDate(t, s.nls().dateFormat));
    }
}

Value now(Session& s, const Args&)
{
    return Value::date(s.now());
}

Value sessionUser(Session& s, const Args&)
{
    return s.user();
}

constexpr std::array kCore = {
    FunctionDef{"KORVA_NOW", 0, now, false},
    FunctionDef{"KORVA_SESSION_USER", 0, sessionUser, false},
    FunctionDef{"KORVA_DECODE", -1, decode, true},
    FunctionDef{"KORVA_NVL2", 3, nvl2, true},
    FunctionDef{"KORVA_DIVISOR", 1, divisor, true},
    FunctionDef{"KORVA_CONCAT", 2, concat, false},
    FunctionDef{"KORVA_DATE", 1, markDate, true},
    FunctionDef{"KORVA_NLS_NUMBER", 1, nlsNumber, false},
    FunctionDef{"KORVA_NLS_DATE", 1, nlsDate, false},
};

} // namespace

std::span<const FunctionDef> coreBuiltins()
{
    return kCore;
}

} // namespace korva::server
