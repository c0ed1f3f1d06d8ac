// Feeding bulk answers from inside a statement. A load reads a whole table; handing each row
// back through sqlite3_step and the column calls costs more than reading it, so the rows go
// to an aggregate, KORVA__BULK_SINK(sink, a, b, amount [, date]), that the loader's statement
// calls once per row with the answers object bound as a pointer (a user's statement cannot
// bind one, so calling the aggregate from SQL does nothing).
#pragma once

#include "finance_bulk.h"

struct sqlite3;

namespace korva::server::finance {

// What each row does to the answers of its key (a, b): sets it; adds its amount to what is
// taken off at the end (NULL adds nothing); sets it when its date is later than the one set.
enum class SinkMode
{
    Answer,
    Subtract,
    Latest
};

// Registers the aggregate on a new connection.
void registerBulkSink(sqlite3* db);

// Runs a statement of the form "SELECT KORVA__BULK_SINK(?2, a, b, amount [, date]) FROM ...",
// whose ?1 (if used) is the date. A key part that is not a whole number below 2^31 refuses
// the answers (Answer, Latest) or skips the row (Subtract).
void sinkRows(Session& session, const char* staticSql, double date, BulkAnswers& answers,
              SinkMode mode);

} // namespace korva::server::finance
