// Bulk answers for the finance functions that a report calls once per row over a whole table
// (open values of titles, stock, average cost). Within one execution of a statement, a call
// site whose date argument is constant takes, after enough calls, the answers for every key at
// that date, read in one pass with the same rule as the single lookup; later calls are map
// lookups. Call sites of the same function and date share one load while any of them is alive
// (a report asks for the same open values in several branches). A call site keeps its answers
// on the statement's execution (SQLite's auxiliary data on the constant argument), so they go
// with it and never outlive the rows they were read from; a load is shared only when nothing
// was written to the database since it was read.
#pragma once

#include "../engine/registry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

struct sqlite3;

namespace korva::server::finance {

class BulkAnswers
{
public:
    // Answers of the call site of `args` when it has taken its bulk path, else null. The
    // argument `dateArg` must be the same for every row; `load` fills the answers once per
    // function, date and database state.
    using Loader = void (*)(Session& session, double date, BulkAnswers& answers);
    static const BulkAnswers* forCall(Session& session, const Args& args, int dateArg,
                                      Loader load);

    static uint64_t key(int64_t a, int64_t b = 0)
    {
        return (static_cast<uint64_t>(a) << 32) ^ static_cast<uint64_t>(b);
    }
    void reserve(size_t n) { m_values.reserve(n); }
    void put(uint64_t key, std::optional<double> value) { m_values[key] = value; }
    // The stored answer of the key, for a loader that corrects what it put before.
    std::optional<double>* slot(uint64_t key)
    {
        const auto it = m_values.find(key);
        return it == m_values.end() ? nullptr : &it->second;
    }
    // nullopt: the key has no row; an empty optional inside: a row with a NULL answer.
    std::optional<std::optional<double>> find(uint64_t key) const
    {
        const auto it = m_values.find(key);
        if (it == m_values.end())
            return std::nullopt;
        return it->second;
    }
    // A key that does not fit the map (not a whole number below 2^31) makes the sites stay on
    // single lookups.
    void refuse() { m_usable = false; }
    bool usable() const { return m_usable; }

private:
    bool m_usable = true;
    std::unordered_map<uint64_t, std::optional<double>> m_values;
};

// A whole number argument usable as a key part, or nullopt.
std::optional<int64_t> keyPart(const Args& args, int i);
// The same for a column value read by a loader.
std::optional<int64_t> keyPart(double value, bool isNull);

} // namespace korva::server::finance
