// The finance server functions as PostgreSQL functions, made from the same rules as the embedded
// server's lookups (finance_rules.h): SQL functions whose body is the rule's PostgreSQL
// translation, over numeric, so every sum and difference is exact. They only read, so they are
// STABLE (they see the snapshot of the statement that calls them, as the report needs) and
// PARALLEL SAFE; STRICT where a NULL argument answers NULL. Statements read them as sub-selects
// of the same bodies (pgInlineRoutines), which the server plans with the statement.
#include "finance_module.h"
#include "finance_rules.h"

#include <string>
#include <vector>

namespace korva::server::finance {

std::span<const char* const> pgFunctionStatements()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (const FinanceRule& r : rules())
            out.push_back(postgresFunction(r));
        return out;
    }();
    static const std::vector<const char*> statements = [] {
        std::vector<const char*> out;
        for (const std::string& t : texts)
            out.push_back(t.c_str());
        return out;
    }();
    return statements;
}

std::span<const sql::InlineRoutine> pgInlineRoutines()
{
    static const std::vector<sql::InlineRoutine> routines = [] {
        std::vector<sql::InlineRoutine> out;
        for (const FinanceRule& r : rules())
            out.push_back(postgresInline(r));
        return out;
    }();
    return routines;
}

} // namespace korva::server::finance
