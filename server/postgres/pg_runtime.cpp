/*
 * Builds the runtime's statement list once, on the first call (a function-local static), from
 * core, then formats, then built-ins, in that order.
 */
#include "pg_runtime.h"

#include "pg_runtime_sql.h"

namespace korva::server {

const std::vector<std::string>& postgresRuntimeStatements()
{
    static const std::vector<std::string> statements = [] {
        std::vector<std::string> out;
        pgruntime::addCore(out);
        pgruntime::addFormats(out);
        pgruntime::addBuiltins(out);
        return out;
    }();
    return statements;
}

} // namespace korva::server
