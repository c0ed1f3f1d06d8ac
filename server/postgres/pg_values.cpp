/*
 * Converts bound values into the texts and type codes sent as PostgreSQL parameters, and reads
 * PostgreSQL result texts back: numerics lose trailing fraction zeros, and timestamps become
 * fractional day numbers.
 */
#include "pg_values.h"

#include "../engine/oracle_format.h"

#include "base/daynumber.h"
#include "base/decimal.h"

#include <charconv>

namespace korva::server {
namespace {

constexpr unsigned kTimestampOid = 1114;

// True only when exactly n characters starting at pos parse as an int and all of them are
// consumed; false when the view is too short.
bool digits(std::string_view s, size_t pos, size_t n, int& out)
{
    if (pos + n > s.size())
        return false;
    const auto r = std::from_chars(s.data() + pos, s.data() + pos + n, out);
    return r.ec == std::errc() && r.ptr == s.data() + pos + n;
}

} // namespace

std::optional<std::string> paramText(const Value& v)
{
    // Empty text is sent as NULL, just like a null value.
    if (v.isNull() || (v.isText() && v.text().empty()))
        return std::nullopt;
    if (v.isInteger())
        return std::to_string(v.integer());
    if (v.isReal())
        return korva::plainText(v.real());
    if (v.isDate())
        return formatDate(v.dateDays(), "YYYY-MM-DD HH24:MI:SS");
    if (v.isText())
        return v.text();
    // Blobs go as their raw bytes; isBinaryParam marks them to be sent in binary form.
    return std::string(v.blob().begin(), v.blob().end());
}

bool isBinaryParam(const Value& v)
{
    return v.isBlob();
}

unsigned paramType(const Value& v)
{
    // A date must stay a date where the statement alone does not say (select :d from dual,
    // to_char(:d, ...)); numbers and texts take the type their place in the statement asks for.
    return v.isDate() ? kTimestampOid : (v.isBlob() ? 17u : 0u);
}

std::string plainNumeric(std::string_view t)
{
    std::string s(t);
    // Without a point the text is an integer and its zeros are significant: 12.500 becomes 12.5,
    // 3.000 becomes 3, and 100 stays 100.
    if (s.find('.') == std::string::npos)
        return s;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

std::optional<double> timestampDays(std::string_view t)
{
    int y, mo, d;
    if (t.size() < 10 || t[4] != '-' || t[7] != '-' || !digits(t, 0, 4, y) ||
        !digits(t, 5, 2, mo) || !digits(t, 8, 2, d))
        return std::nullopt;
    // Only ranges are checked, so day 31 is accepted for any month.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31)
        return std::nullopt;
    double seconds = 0;
    if (t.size() > 10) {
        int h, mi, s;
        if (t.size() < 19 || t[10] != ' ' || t[13] != ':' || t[16] != ':' || !digits(t, 11, 2, h) ||
            !digits(t, 14, 2, mi) || !digits(t, 17, 2, s))
            return std::nullopt;
        // For example, 12:00:00 is 43200 seconds, half a day once divided by 86400, and a fraction
        // of .25 adds a quarter second.
        seconds = h * 3600.0 + mi * 60.0 + s;
        if (t.size() > 19) {
            if (t[19] != '.')
                return std::nullopt; // " BC"
            double frac = 0, unit = 0.1;
            for (size_t i = 20; i < t.size(); ++i, unit /= 10) {
                if (t[i] < '0' || t[i] > '9')
                    return std::nullopt;
                frac += (t[i] - '0') * unit;
            }
            seconds += frac;
        }
    }
    return korva::dayNumber(y, mo, d) + seconds / 86400.0;
}

} // namespace korva::server
