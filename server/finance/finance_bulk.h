// Bulk answers for the finance functions that a report calls once per row over a whole table
// (open values of titles, stock, average cost). Within one execution of one statement, a call
// site whose date argument is constant keeps, after enough calls, the answers for every key at
// that date, read in one pass with the same rule as the single lookup; later calls are map
// lookups. The data lives on the statement's execution (SQLite's auxiliary data on the constant
// argument) and goes with it, so it never outlives the rows it was read from.
#pragma once

#include "../engine/registry.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace korva::server::finance {

class BulkAnswers
{
public:
    // Answers of the call site of `args` when it has taken its bulk path, else null. The
    // argument `dateArg` must be the same for every row; `load` fills the answers once.
    using Loader = void (*)(Session& session, double date, BulkAnswers& answers);
    static BulkAnswers* forCall(Session& session, const Args& args, int dateArg, Loader load);

    static uint64_t key(int64_t a, int64_t b = 0)
    {
        return (static_cast<uint64_t>(a) << 32) ^ static_cast<uint64_t>(b);
    }
    void put(uint64_t key, std::optional<double> value) { m_values[key] = value; }
    // nullopt: the key has no row; an empty optional inside: a row with a NULL answer.
    std::optional<std::optional<double>> find(uint64_t key) const
    {
        const auto it = m_values.find(key);
        if (it == m_values.end())
            return std::nullopt;
        return it->second;
    }
    // A key that does not fit the map (not a whole number below 2^31) makes the site stay on
    // single lookups.
    void refuse() { m_usable = false; }

private:
    int m_calls = 0;
    bool m_loaded = false;
    bool m_usable = true;
    double m_date = 0;
    std::unordered_map<uint64_t, std::optional<double>> m_values;
};

// A whole number argument usable as a key part, or nullopt.
std::optional<int64_t> keyPart(const Args& args, int i);

} // namespace korva::server::finance
