// Text built-ins with Oracle's meaning: positions count characters (not bytes) from 1, a
// position 0 means 1, a negative one counts from the end; UPPER and LOWER cover accented
// letters; an empty result is NULL.
#include "builtins.h"

#include "../dialect/translator.h"
#include "session.h"

#include <QString>

#include <array>
#include <cmath>

namespace korva::server {
namespace {

constexpr qint64 kMaxText = 32767;

QString qtext(Session& s, const Args& a, int i)
{
    return QString::fromStdString(oracleText(s, a, i));
}

Value fromQ(const QString& s)
{
    return s.isEmpty() ? Value() : Value(s.toStdString());
}

Value substr(Session& s, const Args& a)
{
    if (a.isNull(0) || a.isNull(1) || (a.count() > 2 && a.isNull(2)))
        return {};
    const QString t = qtext(s, a, 0);
    qint64 pos = a.clamped(1, -kMaxText, kMaxText);
    if (pos == 0)
        pos = 1;
    if (pos < 0)
        pos = t.size() + pos + 1;
    if (pos < 1 || pos > t.size())
        return {};
    if (a.count() > 2) {
        const qint64 len = a.clamped(2, 0, kMaxText);
        if (len < 1)
            return {};
        return fromQ(t.mid(pos - 1, len));
    }
    return fromQ(t.mid(pos - 1));
}

Value upperFn(Session& s, const Args& a)
{
    return a.isNull(0) ? Value() : fromQ(qtext(s, a, 0).toUpper());
}

Value lowerFn(Session& s, const Args& a)
{
    return a.isNull(0) ? Value() : fromQ(qtext(s, a, 0).toLower());
}

Value initcap(Session& s, const Args& a)
{
    if (a.isNull(0))
        return {};
    QString t = qtext(s, a, 0).toLower();
    bool start = true;
    for (auto& c : t) {
        if (c.isLetterOrNumber()) {
            if (start)
                c = c.toUpper();
            start = false;
        } else {
            start = true;
        }
    }
    return fromQ(t);
}

Value length(Session& s, const Args& a)
{
    return a.isNull(0) ? Value() : Value(static_cast<int64_t>(qtext(s, a, 0).size()));
}

Value instr(Session& s, const Args& a)
{
    for (int i = 0; i < a.count(); ++i)
        if (a.isNull(i))
            return {};
    const QString t = qtext(s, a, 0), sub = qtext(s, a, 1);
    qint64 pos = a.count() > 2 ? a.clamped(2, -kMaxText, kMaxText) : 1;
    qint64 occurrence = a.count() > 3 ? a.clamped(3, 0, kMaxText) : 1;
    if (pos == 0 || occurrence < 1)
        return int64_t{0};
    qint64 found = -1;
    if (pos > 0) {
        qint64 from = pos - 1;
        while (occurrence-- > 0) {
            found = t.indexOf(sub, from);
            if (found < 0)
                return int64_t{0};
            from = found + 1;
        }
    } else {
        // Backwards from the position counted from the end. A position before the start finds
        // nothing (QString would read a negative start as counted from the end again).
        qint64 from = t.size() + pos;
        while (occurrence-- > 0) {
            if (from < 0)
                return int64_t{0};
            found = t.lastIndexOf(sub, from);
            if (found < 0)
                return int64_t{0};
            from = found - 1;
        }
    }
    return static_cast<int64_t>(found + 1);
}

Value pad(Session& s, const Args& a, bool left)
{
    if (a.isNull(0) || a.isNull(1) || (a.count() > 2 && a.isNull(2)))
        return {};
    const QString t = qtext(s, a, 0);
    const qint64 n = a.clamped(1, 0, kMaxText); // Oracle's longest text
    const QString fill = a.count() > 2 ? qtext(s, a, 2) : QStringLiteral(" ");
    if (n < 1)
        return {};
    if (t.size() >= n)
        return fromQ(t.left(n));
    QString padding;
    while (padding.size() < n - t.size())
        padding += fill;
    padding.truncate(n - t.size());
    return fromQ(left ? padding + t : t + padding);
}

Value lpad(Session& s, const Args& a)
{
    return pad(s, a, true);
}

Value rpad(Session& s, const Args& a)
{
    return pad(s, a, false);
}

Value trimSides(Session& s, const Args& a, bool leading, bool trailing)
{
    if (a.isNull(0))
        return {};
    const QString t = qtext(s, a, 0);
    const QString set = a.count() > 1 ? qtext(s, a, 1) : QStringLiteral(" ");
    qint64 b = 0, e = t.size();
    while (leading && b < e && set.contains(t[b]))
        ++b;
    while (trailing && e > b && set.contains(t[e - 1]))
        --e;
    return fromQ(t.mid(b, e - b));
}

Value trim(Session& s, const Args& a)
{
    return trimSides(s, a, true, true);
}

Value ltrim(Session& s, const Args& a)
{
    return trimSides(s, a, true, false);
}

Value rtrim(Session& s, const Args& a)
{
    return trimSides(s, a, false, true);
}

Value replace(Session& s, const Args& a)
{
    if (a.isNull(0))
        return {};
    const QString t = qtext(s, a, 0);
    if (a.isNull(1))
        return fromQ(t);
    QString copy = t;
    return fromQ(copy.replace(qtext(s, a, 1), a.count() > 2 ? qtext(s, a, 2) : QString()));
}

constexpr std::array kText = {
    FunctionDef{"KORVA_SUBSTR", 2, substr, true},
    FunctionDef{"KORVA_SUBSTR", 3, substr, true},
    FunctionDef{"KORVA_UPPER", 1, upperFn, true},
    FunctionDef{"KORVA_LOWER", 1, lowerFn, true},
    FunctionDef{"KORVA_INITCAP", 1, initcap, true},
    FunctionDef{"KORVA_LENGTH", 1, length, true},
    // One row per accepted argument count: any other count is PLS-306 before a call.
    FunctionDef{"KORVA_INSTR", 2, instr, true},
    FunctionDef{"KORVA_INSTR", 3, instr, true},
    FunctionDef{"KORVA_INSTR", 4, instr, true},
    FunctionDef{"KORVA_LPAD", 2, lpad, true},
    FunctionDef{"KORVA_LPAD", 3, lpad, true},
    FunctionDef{"KORVA_RPAD", 2, rpad, true},
    FunctionDef{"KORVA_RPAD", 3, rpad, true},
    FunctionDef{"KORVA_TRIM", 1, trim, true},
    FunctionDef{"KORVA_TRIM", 2, trim, true},
    FunctionDef{"KORVA_LTRIM", 1, ltrim, true},
    FunctionDef{"KORVA_LTRIM", 2, ltrim, true},
    FunctionDef{"KORVA_RTRIM", 1, rtrim, true},
    FunctionDef{"KORVA_RTRIM", 2, rtrim, true},
    FunctionDef{"KORVA_REPLACE", 2, replace, true},
    FunctionDef{"KORVA_REPLACE", 3, replace, true},
};

} // namespace

std::span<const FunctionDef> textBuiltins()
{
    return kText;
}

} // namespace korva::server
