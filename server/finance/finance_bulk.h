// Bulk answers for the finance functions that a report calls once per row over a whole table
// (open values of titles, stock, average cost). Within one execution of a statement, a call
// site whose date argument is constant takes, after enough calls, the answers for every key at
// that date, read in one pass with the same rule as the single lookup; later calls are map
// lookups. Call sites of the same function and date in one session share one load (a report
// asks for the same open values in several branches), and the session keeps it for its next
// statements; the session owns that sharing, so another session on the same file never sees it.
// A load is shared only while nothing was written to the database since it was read: neither by
// this connection nor a commit of another that this connection sees.
#pragma once

#include "../engine/registry.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korva::server::finance {

// A key: one or two whole numbers in [0, 2^31) (a title; a material and a warehouse).
struct BulkKey
{
    int64_t a = 0;
    int64_t b = 0;
};

class BulkAnswers
{
public:
    // Answers of the call site of `args` when it has taken its bulk path, else null. The
    // argument `constantArg` (the date; a kind for return balances) must be the same for every
    // row; `load` fills the answers once per function, date and database state.
    // `afterCalls`: how many single lookups cost about what the load costs (one pass over
    // the tables it reads); a call site switches to bulk answers after that many calls.
    using Loader = void (*)(Session& session, double date, BulkAnswers& answers);
    // Reads the answers of the keys from `first` to (`lastA`, first.b) with the same rule as
    // the load, or returns false when the rule cannot be read by range at that date.
    using RangeReader = bool (*)(Session& session, double date, BulkKey first, int64_t lastA,
                                 BulkAnswers& window);
    // Before its load, a call site whose keys come in order and close together (a warehouse's
    // materials, the titles of an account) may answer from a window of the next keys read
    // ahead by `ahead`: one range read instead of a lookup per key. `key` is the call's key.
    static const BulkAnswers* forCall(Session& session, const Args& args, int constantArg,
                                      Loader load, int afterCalls, RangeReader ahead = nullptr,
                                      BulkKey key = {});
    static constexpr int64_t kKeysReadAhead = 64;
    // Loads of whole title and stock tables pay off after thousands of single lookups.
    static constexpr int kAfterCallsLargeLoad = 4096;

    // nullopt: the key has no row; an empty optional inside: a row with a NULL answer.
    std::optional<std::optional<double>> find(BulkKey key) const
    {
        const Entry* e = entry(key);
        if (!e)
            return std::nullopt;
        return e->holdsValue() ? std::optional<double>(e->value) : std::nullopt;
    }
    // Answers of keys from `firstA` on (a window read ahead); 0 for a whole load.
    explicit BulkAnswers(int64_t firstA = 0) : m_firstA(firstA) {}

    // A key that does not fit makes the sites stay on single lookups.
    void refuse() { m_usable = false; }
    bool usable() const { return m_usable; }

    // Loading: a row's answer, then amounts summed per key and taken off the answers when the
    // load ends, or the answer of the row with the latest date per key.
    void put(BulkKey key, std::optional<double> value);
    void addToSubtract(BulkKey key, double amount);
    void putIfLater(BulkKey key, double date, std::optional<double> value);
    // Ends a load in one pass: the amounts to subtract taken off, every answer given at the
    // functions' precision (decimalAnswer).
    void finish();

private:
    // An entry is 16 bytes, so that more of a table's answers stay in a core's cache: a key
    // without a row and a row with a NULL answer are marked by two quiet NaNs in the value,
    // which no answer can be (a NaN result is NULL, as SQLite makes it).
    static constexpr double kEmptyMark = std::bit_cast<double>(uint64_t{0x7ff8'0000'0000'0e01});
    static constexpr double kNullMark = std::bit_cast<double>(uint64_t{0x7ff8'0000'0000'0e02});
    struct Entry
    {
        double value = kEmptyMark;
        double extra = 0; // the sum to take off, or the date of the answer

        bool empty() const
        {
            return std::bit_cast<uint64_t>(value) == std::bit_cast<uint64_t>(kEmptyMark);
        }
        bool holdsValue() const { return !std::isnan(value); }
    };
    static double answerOf(std::optional<double> v)
    {
        return v && !std::isnan(*v) ? *v : kNullMark;
    }
    // Keys are surrogate keys, dense and read in order, so the answers of one second part (a
    // warehouse, a company; 0 for titles) sit in an array indexed by the first: a lookup is
    // an index, and rows read in key order touch memory in order. A key far beyond the others
    // goes to a hash map instead of stretching the array.
    struct Column
    {
        int64_t b = 0;
        size_t filled = 0;
        std::vector<Entry> byA;
    };
    const Column* column(int64_t b) const;
    mutable size_t m_lastColumn = 0; // rows come grouped by their second part
    // Every loaded row and every call asks for an entry: the column used last answers most of
    // them inline; anything else (another column, a key past the array, the spill) is looked
    // up out of line.
    const Entry* inLastColumn(BulkKey key) const
    {
        if (m_lastColumn >= m_columns.size())
            return nullptr;
        const Column& c = m_columns[m_lastColumn];
        const auto i = static_cast<uint64_t>(key.a - m_firstA);
        if (c.b != key.b || i >= c.byA.size())
            return nullptr;
        return &c.byA[i];
    }
    const Entry* entry(BulkKey key) const
    {
        if (const Entry* e = inLastColumn(key); e && !e->empty())
            return e;
        return entryElsewhere(key);
    }
    Entry* entry(BulkKey key) { return const_cast<Entry*>(std::as_const(*this).entry(key)); }
    // The key's entry, made when missing: a missing key of the last column takes its place in
    // the array unless some key went to the spill (which it might be).
    Entry& slot(BulkKey key)
    {
        if (auto* e = const_cast<Entry*>(inLastColumn(key));
            e && (!e->empty() || m_spill.empty())) {
            if (e->empty())
                ++m_columns[m_lastColumn].filled;
            return *e;
        }
        return slotElsewhere(key);
    }
    const Entry* entryElsewhere(BulkKey key) const;
    Entry& slotElsewhere(BulkKey key);
    template <class F> void forEachEntry(F f);

    std::vector<Column> m_columns;
    std::unordered_map<uint64_t, Entry> m_spill;
    int64_t m_firstA = 0; // the key a of the arrays' first entry
    bool m_usable = true;
    bool m_subtracting = false; // the entries' extra is an amount to take off
};

// A whole number argument usable as a key part (in [0, 2^31)), or nullopt.
inline std::optional<int64_t> keyPart(sqlite3_value* v)
{
    constexpr int64_t kLimit = int64_t(1) << 31;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const int64_t i = sqlite3_value_int64(v);
        return i >= 0 && i < kLimit ? std::optional<int64_t>(i) : std::nullopt;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (d < 0 || d >= static_cast<double>(kLimit) || std::floor(d) != d)
            return std::nullopt;
        return static_cast<int64_t>(d);
    }
    default:
        return std::nullopt;
    }
}

inline std::optional<int64_t> keyPart(const Args& args, int i)
{
    return keyPart(args.raw(i));
}

} // namespace korva::server::finance
