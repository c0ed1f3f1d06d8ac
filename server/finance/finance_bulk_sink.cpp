// The bulk sink aggregate (see finance_bulk_sink.h).
#include "finance_bulk_sink.h"

#include "../engine/session.h"

#include <sqlite3.h>

namespace korva::server::finance {
namespace {

constexpr const char* kSinkType = "korva_bulk_sink";

struct Sink
{
    BulkAnswers* answers;
    SinkMode mode;
};

// The load's sink, read from its bound pointer at the first row and kept in the aggregate's
// context for the others (a pointer read checks its type name each time).
Sink* sinkOf(sqlite3_context* ctx, sqlite3_value* bound)
{
    auto** kept = static_cast<Sink**>(sqlite3_aggregate_context(ctx, sizeof(Sink*)));
    if (!kept)
        return nullptr;
    if (!*kept)
        *kept = static_cast<Sink*>(sqlite3_value_pointer(bound, kSinkType));
    return *kept;
}

void sinkStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    Sink* sink = argc < 4 ? nullptr : sinkOf(ctx, argv[0]);
    if (!sink)
        return;
    const auto a = keyPart(argv[1]), b = keyPart(argv[2]);
    std::optional<double> amount;
    if (sqlite3_value_type(argv[3]) != SQLITE_NULL)
        amount = sqlite3_value_double(argv[3]);
    BulkAnswers& answers = *sink->answers;
    if (!a || !b) {
        if (sink->mode != SinkMode::Subtract)
            answers.refuse();
        return;
    }
    const BulkKey key{*a, *b};
    switch (sink->mode) {
    case SinkMode::Answer:
        answers.put(key, amount);
        break;
    case SinkMode::Subtract:
        if (amount)
            answers.addToSubtract(key, *amount);
        break;
    case SinkMode::Latest:
        if (argc > 4)
            answers.putIfLater(key, sqlite3_value_double(argv[4]), amount);
        break;
    }
}

void sinkFinal(sqlite3_context* ctx)
{
    sqlite3_result_null(ctx);
}

} // namespace

void registerBulkSink(sqlite3* db)
{
    if (sqlite3_create_function_v2(db, "KORVA__BULK_SINK", -1, SQLITE_UTF8, nullptr, nullptr,
                                   sinkStep, sinkFinal, nullptr) != SQLITE_OK)
        throwSqliteError(db, sqlite3_errcode(db));
}

void sinkRows(Session& session, const char* staticSql, double date, BulkAnswers& answers,
              SinkMode mode)
{
    Sink sink{&answers, mode};
    sqlite3_stmt* st = session.cachedStatic(staticSql);
    bindNumber(st, 1, date);
    sqlite3_bind_pointer(st, 2, &sink, kSinkType, nullptr);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st); // the sink lives on this stack frame
    if (rc != SQLITE_DONE)
        throwSqliteError(session.handle(), rc);
}

} // namespace korva::server::finance
