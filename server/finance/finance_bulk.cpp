// The per-execution bulk answers of the finance functions (see finance_bulk.h).
#include "finance_bulk.h"

#include "../engine/session.h"

#include "base/decimal.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace korva::server::finance {
namespace {

// What one call site keeps on its execution.
struct CallSite
{
    int calls = 0;
    double date = 0;
    std::shared_ptr<const BulkAnswers> answers;
    // Before the load: the window read ahead and its first key, and the key of the last call.
    std::unique_ptr<BulkAnswers> window;
    BulkKey windowFirst{-1, -1};
    BulkKey lastKey{-1, -1};
    bool rangesRefused = false; // the rule cannot be read by range at this site's date

    const BulkAnswers* ahead(Session& session, BulkKey key, BulkAnswers::RangeReader read);
};

// The window that answers the key: the one held, or one read from the key on when the calls
// come in key order and close together (a window then answers a dozen calls or more; keys
// further apart are looked up alone).
const BulkAnswers* CallSite::ahead(Session& session, BulkKey key, BulkAnswers::RangeReader read)
{
    const BulkKey previous = std::exchange(lastKey, key);
    if (window && key.b == windowFirst.b && key.a >= windowFirst.a &&
        key.a - windowFirst.a < BulkAnswers::kKeysReadAhead)
        return window.get();
    const bool inOrder = key.b == previous.b && key.a > previous.a &&
                         key.a - previous.a <= BulkAnswers::kKeysReadAhead / 16;
    if (!inOrder || rangesRefused)
        return nullptr;
    auto next = std::make_unique<BulkAnswers>(key.a);
    if (!read(session, date, key, key.a + BulkAnswers::kKeysReadAhead - 1, *next) ||
        !next->usable()) {
        rangesRefused = true;
        window.reset();
        return nullptr;
    }
    next->finish();
    window = std::move(next);
    windowFirst = key;
    return window.get();
}

void release(void* p)
{
    delete static_cast<CallSite*>(p);
}

// The database state a load was read in: this connection's writes and other connections'
// commits both move it.
struct DatabaseState
{
    int64_t changes = 0;
    unsigned int version = 0;
    bool operator==(const DatabaseState&) const = default;
};

DatabaseState stateOf(sqlite3* db)
{
    DatabaseState state;
    state.changes = sqlite3_total_changes64(db);
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &state.version) != SQLITE_OK)
        state.version = 0;
    return state;
}

// A load read outside a write transaction is kept after its statement ends: the next statement
// that asks for the same answers before anything is written (a line's documents read in the
// report's snapshot) takes them without a pass over the tables. One read inside a write
// transaction may have seen writes that the transaction's end undoes, which moves neither the
// change count nor the data version: it is shared only while some statement holds it.
struct SharedLoad
{
    DatabaseState state;
    std::shared_ptr<const BulkAnswers> kept;
    std::weak_ptr<const BulkAnswers> alive;

    std::shared_ptr<const BulkAnswers> answers() const { return kept ? kept : alive.lock(); }
};

// The session's loads by function and date. Loads read in another state of the database are
// dropped at the next load asked for, so the map holds at most one state's, and one date's per
// function.
struct SharedLoads : Session::ModuleState
{
    std::map<std::pair<BulkAnswers::Loader, double>, SharedLoad> byFunctionAndDate;
};

// The session's live load of the function at the date read in the database's present state,
// loading it when `loadIfMissing`; null when there is none to share and none was asked for.
std::shared_ptr<const BulkAnswers> sharedLoad(Session& session, BulkAnswers::Loader load,
                                              double date, bool loadIfMissing)
{
    auto& loads = session.moduleState<SharedLoads>().byFunctionAndDate;
    const DatabaseState state = stateOf(session.handle());
    std::erase_if(loads, [&](const auto& entry) {
        return entry.second.state != state || !entry.second.answers();
    });
    const auto key = std::make_pair(load, date);
    if (const auto it = loads.find(key); it != loads.end())
        return it->second.answers();
    if (!loadIfMissing)
        return nullptr;
    auto answers = std::make_shared<BulkAnswers>();
    load(session, date, *answers);
    answers->finish();
    // One date per function is kept: a session that asks for many dates holds one load each.
    std::erase_if(loads, [&](const auto& entry) { return entry.first.first == load; });
    const bool writing = sqlite3_txn_state(session.handle(), "main") == SQLITE_TXN_WRITE;
    loads[key] = SharedLoad{state, writing ? nullptr : answers, answers};
    return answers;
}

// Few second parts get an array each; more than this many go to the hash map.
constexpr size_t kMaxColumns = 64;

uint64_t spillKey(BulkKey key)
{
    return (static_cast<uint64_t>(key.a) << 32) | static_cast<uint64_t>(key.b);
}

} // namespace

const BulkAnswers::Column* BulkAnswers::column(int64_t b) const
{
    if (m_lastColumn < m_columns.size() && m_columns[m_lastColumn].b == b)
        return &m_columns[m_lastColumn];
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].b == b) {
            m_lastColumn = i;
            return &m_columns[i];
        }
    return nullptr;
}

const BulkAnswers::Entry* BulkAnswers::entryElsewhere(BulkKey key) const
{
    const auto a = static_cast<uint64_t>(key.a - m_firstA);
    if (const Column* c = column(key.b); c && a < c->byA.size()) {
        const Entry& e = c->byA[a];
        if (!e.empty())
            return &e;
    }
    if (m_spill.empty())
        return nullptr;
    const auto it = m_spill.find(spillKey(key));
    return it == m_spill.end() ? nullptr : &it->second;
}

BulkAnswers::Entry& BulkAnswers::slotElsewhere(BulkKey key)
{
    if (Entry* found = entry(key))
        return *found;
    auto* c = const_cast<Column*>(column(key.b));
    if (!c && m_columns.size() < kMaxColumns) {
        m_columns.push_back(Column{key.b, 0, {}});
        c = &m_columns.back();
    }
    const auto a = static_cast<uint64_t>(key.a - m_firstA);
    // An array at most about twice as long as its answers, plus a page's worth.
    if (c && a < 2 * c->filled + 4096) {
        if (a >= c->byA.size())
            c->byA.resize(std::max(a + 1, 2 * c->byA.size()));
        ++c->filled;
        return c->byA[a];
    }
    return m_spill[spillKey(key)];
}

void BulkAnswers::put(BulkKey key, std::optional<double> value)
{
    slot(key) = Entry{answerOf(value), 0};
}

void BulkAnswers::addToSubtract(BulkKey key, double amount)
{
    m_subtracting = true;
    if (Entry* e = entry(key))
        e->extra = decimalAdd(e->extra, amount);
}

void BulkAnswers::putIfLater(BulkKey key, double date, std::optional<double> value)
{
    Entry& e = slot(key);
    if (!e.empty() && e.extra >= date)
        return;
    e = Entry{answerOf(value), date};
}

template <class F> void BulkAnswers::forEachEntry(F f)
{
    for (Column& c : m_columns)
        for (Entry& e : c.byA)
            f(e);
    for (auto& [key, e] : m_spill)
        f(e);
}

void BulkAnswers::finish()
{
    const bool subtract = std::exchange(m_subtracting, false);
    forEachEntry([subtract](Entry& e) {
        if (e.holdsValue())
            e.value = answerOf(subtract ? decimalSub(e.value, e.extra) : e.value);
        e.extra = 0;
    });
}

const BulkAnswers* BulkAnswers::forCall(Session& session, const Args& args, int constantArg,
                                        Loader load, int afterCalls, RangeReader ahead, BulkKey key)
{
    sqlite3_context* ctx = args.context();
    if (!ctx)
        return nullptr;
    auto* site = static_cast<CallSite*>(sqlite3_get_auxdata(ctx, constantArg));
    const double date = sqlite3_value_double(args.raw(constantArg));
    if (!site) {
        sqlite3_set_auxdata(ctx, constantArg, new CallSite, release);
        // Kept only when the engine holds data on this argument (a constant one).
        site = static_cast<CallSite*>(sqlite3_get_auxdata(ctx, constantArg));
        if (!site)
            return nullptr;
        site->date = date;
        // Another call site of this statement already took the answers (the same open values
        // asked in a later branch): no reason to count up to the threshold again.
        site->answers = sharedLoad(session, load, date, false);
    }
    if (site->date != date)
        return nullptr;
    if (!site->answers) {
        if (++site->calls < afterCalls)
            return ahead ? site->ahead(session, key, ahead) : nullptr;
        site->answers = sharedLoad(session, load, date, true);
        site->window.reset();
    }
    return site->answers->usable() ? site->answers.get() : nullptr;
}

} // namespace korva::server::finance
