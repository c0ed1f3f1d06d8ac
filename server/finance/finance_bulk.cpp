// The per-execution bulk answers of the finance functions (see finance_bulk.h).
#include "finance_bulk.h"

#include "../engine/session.h"

#include <sqlite3.h>

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace korva::server::finance {
namespace {

// Below this many calls in one execution a call site keeps single lookups: a bulk read costs
// about one pass over the table, which this many indexed lookups also cost.
constexpr int kBulkAfterCalls = 4096;

// What one call site keeps on its execution.
struct CallSite
{
    int calls = 0;
    double date = 0;
    std::shared_ptr<const BulkAnswers> answers;
};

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

struct SharedLoad
{
    DatabaseState state;
    std::weak_ptr<const BulkAnswers> answers;
};

// Loads alive in some execution, by connection, function and date. An entry whose answers
// are gone is replaced by the next load; the map stays as small as the call sites in use.
using LoadKey = std::tuple<sqlite3*, BulkAnswers::Loader, double>;
std::map<LoadKey, SharedLoad>& sharedLoads()
{
    static std::map<LoadKey, SharedLoad> loads;
    return loads;
}

std::shared_ptr<const BulkAnswers> loadOnce(Session& session, BulkAnswers::Loader load,
                                            double date)
{
    // Connections of different threads may load at once.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    auto& loads = sharedLoads();
    for (auto it = loads.begin(); it != loads.end();)
        it = it->second.answers.expired() ? loads.erase(it) : std::next(it);
    const DatabaseState state = stateOf(session.handle());
    const LoadKey key{session.handle(), load, date};
    if (const auto it = loads.find(key); it != loads.end() && it->second.state == state)
        if (auto alive = it->second.answers.lock())
            return alive;
    auto answers = std::make_shared<BulkAnswers>();
    load(session, date, *answers);
    loads[key] = SharedLoad{state, answers};
    return answers;
}

} // namespace

std::optional<int64_t> keyPart(double d, bool isNull)
{
    if (isNull || d < 0 || d >= 2147483648.0 || std::floor(d) != d)
        return std::nullopt;
    return static_cast<int64_t>(d);
}

std::optional<int64_t> keyPart(const Args& args, int i)
{
    sqlite3_value* v = args.raw(i);
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return keyPart(static_cast<double>(sqlite3_value_int64(v)), false);
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return keyPart(sqlite3_value_double(v), false);
    return std::nullopt;
}

const BulkAnswers* BulkAnswers::forCall(Session& session, const Args& args, int dateArg,
                                        Loader load)
{
    sqlite3_context* ctx = args.context();
    if (!ctx)
        return nullptr;
    auto* site = static_cast<CallSite*>(sqlite3_get_auxdata(ctx, dateArg));
    const double date = sqlite3_value_double(args.raw(dateArg));
    if (!site) {
        sqlite3_set_auxdata(ctx, dateArg, new CallSite, release);
        // Kept only when the engine holds data on this argument (a constant one).
        site = static_cast<CallSite*>(sqlite3_get_auxdata(ctx, dateArg));
        if (!site)
            return nullptr;
        site->date = date;
    }
    if (site->date != date)
        return nullptr;
    if (!site->answers) {
        if (++site->calls < kBulkAfterCalls)
            return nullptr;
        site->answers = loadOnce(session, load, date);
    }
    return site->answers->usable() ? site->answers.get() : nullptr;
}

} // namespace korva::server::finance
