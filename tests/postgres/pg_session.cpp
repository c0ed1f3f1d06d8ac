/*
 * Implements the test session. The constructor makes a fresh database and runs the runtime's
 * statements, the schemas and the session settings as raw PostgreSQL through exec. It then runs
 * each module's Oracle DDL through run, and it closes the connection at the first failure so that
 * ok() turns false. run translates one Oracle statement into steps, fills each step's binds by
 * name (SYSDATE and USER are fixed), executes the steps in order and turns their results into
 * tab-separated lines. errorText renders any failed result, turning the runtime's base-36 codes
 * back into ORA numbers.
 */
#include "pg_session.h"

#include "dialect/translator.h"
#include "engine/modules.h"
#include "postgres/pg_runtime.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace korva::test {

namespace {

// Column type id that run compares with PQftype; non-NULL values of columns with this type have
// their trailing fractional zeros removed by plainNumber.
constexpr Oid kNumericOid = 1700;

// A numeric as the C API gives it: no trailing zeros after the point.
std::string plainNumber(std::string v)
{
    // Text without a point is an integer and keeps its zeros, so "100" stays "100".
    if (v.find('.') == std::string::npos)
        return v;
    // For example, "9.990" becomes "9.99", and "7.000" becomes "7." and then "7" after the point
    // is dropped below.
    while (v.back() == '0')
        v.pop_back();
    if (v.back() == '.')
        v.pop_back();
    return v;
}

} // namespace

std::string errorText(const PGresult* result)
{
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* message = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    std::string code = state ? state : "?????";
    // The runtime raises ORA-N as 'K' followed by N in base 36.
    if (code.size() == 5 && code[0] == 'K') {
        // Each of the four characters after 'K' is a base-36 digit, most significant first:
        // "K0150" gives ((0*36+1)*36+5)*36+0 = 1476, which is printed zero-padded as ORA-01476.
        int n = 0;
        for (size_t i = 1; i < 5; ++i) {
            const char c = code[i];
            n = n * 36 + (c >= '0' && c <= '9' ? c - '0' : c - 'A' + 10);
        }
        char ora[16];
        std::snprintf(ora, sizeof ora, "ORA-%05d", n);
        code = ora;
    }
    return "ERROR " + code + ": " + (message ? message : "");
}

PgSession::PgSession() : m_database("LOCALE_PROVIDER icu ICU_LOCALE 'pt-BR'")
{
    if (!m_database.ok())
        return;
    m_conn = PQconnectdb(m_database.conninfo().c_str());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        ADD_FAILURE() << PQerrorMessage(m_conn);
        PQfinish(m_conn);
        m_conn = nullptr;
        return;
    }
    // Setup statements are raw PostgreSQL, not Oracle; each failure is reported with its text, and
    // the && chains below run nothing more after the first failure.
    auto must = [this](const std::string& text) {
        const std::string error = exec(text);
        if (!error.empty())
            ADD_FAILURE() << error << "\n  in: " << text;
        return error.empty();
    };
    bool ok = true;
    for (const std::string& s : server::postgresRuntimeStatements())
        ok = ok && must(s);
    for (const char* schema :
         {"korva", "korva_fin", "korva_fis", "korva_mat", "korva_ven", "korva_ger"})
        ok = ok && must(std::string("CREATE SCHEMA ") + schema);
    ok = ok && must("SET search_path = korva_rt, pg_catalog, public") &&
         must("SELECT set_config('korva.user', 'KORVA', false), "
              "set_config('korva.nls_decimal', '.', false), "
              "set_config('korva.nls_group', ',', false), "
              "set_config('korva.nls_date_format', 'DD/MM/YYYY', false)");
    // Module DDL is Oracle text, so it goes through run to be translated; run reports a failure as
    // a first row starting with ERROR rather than as a returned string. The break leaves only the
    // inner loop, but every later inner loop breaks at once.
    for (const server::SchemaModule* module : server::schemaModules())
        for (const char* ddl : module->createStatements) {
            if (!ok)
                break;
            const std::vector<std::string> result = run(ddl);
            if (!result.empty() && result[0].rfind("ERROR", 0) == 0) {
                ADD_FAILURE() << result[0] << "\n  in: " << ddl;
                ok = false;
            }
        }
    // A half-prepared database leaves m_conn null, so ok() is false and each test fixture's SetUp
    // fails instead of running against it.
    if (!ok) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
}

PgSession::~PgSession()
{
    if (m_conn)
        PQfinish(m_conn);
}

std::string PgSession::exec(const std::string& pgText)
{
    PGresult* r = PQexec(m_conn, pgText.c_str());
    const ExecStatusType status = PQresultStatus(r);
    std::string error;
    // Only these two statuses count as success; the result is cleared on both paths.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        error = errorText(r);
    PQclear(r);
    return error;
}

std::vector<std::string> PgSession::run(const std::string& oracleText,
                                        const std::map<std::string, std::string>& binds,
                                        bool headers, const sql::SchemaHints* hints)
{
    std::vector<std::string> rows;
    sql::Translation translation;
    try {
        translation = sql::translate(oracleText, sql::Target::PostgreSQL, hints);
    } catch (const sql::Error& e) {
        // A statement the translator refuses gives a single row holding its message, and no step
        // runs.
        return {std::string("ERROR ") + e.what()};
    }
    for (const sql::Step& step : translation.steps) {
        std::vector<std::string> values;
        std::vector<const char*> params;
        for (const std::string& name : step.binds) {
            // Values are gathered in step.binds order, which is the $n order; names absent from
            // binds get an empty value and so become NULL below.
            if (name == sql::kSysdateBind)
                values.emplace_back("2026-12-15 10:29:30");
            else if (name == sql::kUserBind)
                values.emplace_back("KORVA");
            else
                values.push_back(binds.count(name) ? binds.at(name) : std::string());
        }
        // Pointers are taken only after values is complete, so no later growth of the vector can
        // move the strings they point into. A bind given in the map is NULL when its text is
        // empty; the fixed SYSDATE and USER values are never empty, so they are never NULL.
        for (size_t i = 0; i < values.size(); ++i) {
            const auto it = binds.find(step.binds[i]);
            const bool null = it != binds.end() ? it->second.empty() : values[i].empty();
            params.push_back(null ? nullptr : values[i].c_str());
        }
        // No parameter types are passed, so PostgreSQL infers them from the step text; the final 0
        // asks for results as text.
        PGresult* r = PQexecParams(m_conn, step.text.c_str(), static_cast<int>(params.size()),
                                   nullptr, params.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // A failing step discards the rows of earlier steps and skips the remaining ones; the
            // PostgreSQL text is appended to show what was run.
            rows = {errorText(r) + "\n  PG: " + step.text};
            PQclear(r);
            return rows;
        }
        if (status == PGRES_TUPLES_OK) {
            const int columns = PQnfields(r);
            // Every step that returns rows adds its own heading line when headers is set, so rows
            // from several steps are not sharing one heading.
            if (headers) {
                std::string line;
                for (int c = 0; c < columns; ++c)
                    line += (c ? "\t" : "") + std::string(PQfname(r, c));
                rows.push_back(line);
            }
            for (int row = 0; row < PQntuples(r); ++row) {
                std::string line;
                for (int c = 0; c < columns; ++c) {
                    // NULL is written as the word NULL; only non-NULL numeric values are trimmed,
                    // for example "1.50" to "1.5".
                    std::string value = PQgetisnull(r, row, c) ? "NULL" : PQgetvalue(r, row, c);
                    if (PQftype(r, c) == kNumericOid && !PQgetisnull(r, row, c))
                        value = plainNumber(value);
                    line += (c ? "\t" : "") + value;
                }
                rows.push_back(line);
            }
        }
        PQclear(r);
    }
    return rows;
}

} // namespace korva::test
