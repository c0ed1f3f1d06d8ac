// One SQL value as the server's C++ code sees it: NULL, integer, number, text, blob, or a
// date (days since 1899-12-30 with the time of day as the fraction, the platform's date-time).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace korva::server {

using Blob = std::vector<unsigned char>;

struct DateValue
{
    double days = 0;
};

class Value
{
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : m_v(static_cast<int64_t>(v)) {}
    Value(int64_t v) : m_v(v) {}
    Value(double v) : m_v(v) {}
    Value(const char* v) : m_v(std::string(v)) {}
    Value(std::string v) : m_v(std::move(v)) {}
    Value(Blob v) : m_v(std::move(v)) {}
    Value(DateValue v) : m_v(v) {}
    static Value date(double days) { return Value(DateValue{days}); }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    bool isInteger() const { return std::holds_alternative<int64_t>(m_v); }
    bool isReal() const { return std::holds_alternative<double>(m_v); }
    bool isText() const { return std::holds_alternative<std::string>(m_v); }
    bool isBlob() const { return std::holds_alternative<Blob>(m_v); }
    bool isDate() const { return std::holds_alternative<DateValue>(m_v); }

    int64_t integer() const { return std::get<int64_t>(m_v); }
    double real() const { return std::get<double>(m_v); }
    const std::string& text() const { return std::get<std::string>(m_v); }
    const Blob& blob() const { return std::get<Blob>(m_v); }
    double dateDays() const { return std::get<DateValue>(m_v).days; }
    // Integer, real or date as a double; 0 for anything else.
    double number() const
    {
        if (isInteger())
            return static_cast<double>(integer());
        if (isReal())
            return real();
        if (isDate())
            return dateDays();
        return 0;
    }

private:
    std::variant<std::monostate, int64_t, double, std::string, Blob, DateValue> m_v;
};

} // namespace korva::server
