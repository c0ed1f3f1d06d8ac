// The per-execution bulk answers of the finance functions (see finance_bulk.h).
#include "finance_bulk.h"

#include <sqlite3.h>

#include <cmath>

namespace korva::server::finance {
namespace {

// Below this many calls in one execution a call site keeps single lookups: a bulk read costs
// about one pass over the table, which this many indexed lookups also cost.
constexpr int kBulkAfterCalls = 4096;

void release(void* p)
{
    delete static_cast<BulkAnswers*>(p);
}

} // namespace

std::optional<int64_t> keyPart(const Args& args, int i)
{
    sqlite3_value* v = args.raw(i);
    double d = 0;
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        d = static_cast<double>(sqlite3_value_int64(v));
    else if (sqlite3_value_type(v) == SQLITE_FLOAT)
        d = sqlite3_value_double(v);
    else
        return std::nullopt;
    if (d < 0 || d >= 2147483648.0 || std::floor(d) != d)
        return std::nullopt;
    return static_cast<int64_t>(d);
}

BulkAnswers* BulkAnswers::forCall(Session& session, const Args& args, int dateArg, Loader load)
{
    sqlite3_context* ctx = args.context();
    if (!ctx)
        return nullptr;
    auto* answers = static_cast<BulkAnswers*>(sqlite3_get_auxdata(ctx, dateArg));
    const double date = sqlite3_value_double(args.raw(dateArg));
    if (!answers) {
        sqlite3_set_auxdata(ctx, dateArg, new BulkAnswers, release);
        // Kept only when the engine holds data on this argument (a constant one).
        answers = static_cast<BulkAnswers*>(sqlite3_get_auxdata(ctx, dateArg));
        if (!answers)
            return nullptr;
        answers->m_date = date;
    }
    if (!answers->m_usable || answers->m_date != date || ++answers->m_calls < kBulkAfterCalls)
        return nullptr;
    if (!answers->m_loaded) {
        answers->m_loaded = true;
        load(session, date, *answers);
    }
    return answers->m_usable ? answers : nullptr;
}

} // namespace korva::server::finance
