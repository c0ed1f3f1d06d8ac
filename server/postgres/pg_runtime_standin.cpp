// Stand-in until the runtime and the emitter land: removed then.
#include "pg_runtime_standin.h"

#include <regex>

namespace korva::server {

// Built once on first call. Each call returns the same two statements: the schema and
// korva_rt.raise_ora, with the text addCore gives them.
const std::vector<std::string>& postgresRuntimeStatements()
{
    static const std::vector<std::string> statements = {
        "CREATE SCHEMA korva_rt",
        "CREATE FUNCTION korva_rt.raise_ora(code integer, message text) RETURNS void LANGUAGE "
        "plpgsql AS $$\n"
        "DECLARE s text := ''; n integer := code; d integer;\n"
        "BEGIN\n"
        "  FOR i IN 1..4 LOOP d := n % 36; s := "
        "substr('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', d + 1, 1) || s; n := n / 36; END LOOP;\n"
        "  RAISE EXCEPTION USING ERRCODE = 'K' || s, MESSAGE = message;\n"
        "END $$",
    };
    return statements;
}

std::vector<std::string> standInDdl(const std::string& oracle)
{
    std::string s = oracle;
    // PostgreSQL creates an index in its table's schema and takes no schema before the index name,
    // so "CREATE UNIQUE INDEX app.ix ON" becomes "CREATE UNIQUE INDEX ix ON".
    s = std::regex_replace(s, std::regex(R"((CREATE (UNIQUE )?INDEX )\w+\.)"), "$1");
    s = std::regex_replace(s, std::regex(R"(\bVARCHAR2\b)"), "varchar");
    s = std::regex_replace(s, std::regex(R"(\b(NUMBER|INTEGER)\b)"), "numeric");
    // The \b boundaries leave SYSDATE whole, and only upper-case type names match.
    s = std::regex_replace(s, std::regex(R"(\bDATE\b)"), "timestamp(0)");
    s = std::regex_replace(s, std::regex(R"(\bBLOB\b)"), "bytea");
    return {s};
}

} // namespace korva::server
