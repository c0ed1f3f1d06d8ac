// A session on a fresh PostgreSQL database for the dialect's tests: the runtime installed, the
// KORVA schemas and every module's tables created from their Oracle DDL translated for
// PostgreSQL, and Oracle statements run through the translator with their answers as text.
#pragma once

#include "dialect/translator.h"
#include "pg_test_database.h"

#include <libpq-fe.h>

#include <map>
#include <string>
#include <vector>

namespace korva::test {

class PgSession
{
public:
    // On a database whose text collation is Brazilian Portuguese (ICU), as a deployment's may
    // be: the dialect's answers must not depend on it.
    PgSession();
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    bool ok() const { return m_conn != nullptr; }
    // Runs PostgreSQL text as it is; "" when it succeeds, else the error.
    std::string exec(const std::string& pgText);
    // Translates an Oracle statement for PostgreSQL and runs its steps; binds by name (lower
    // case), SYSDATE is 2026-12-15 10:29:30 and user KORVA. The rows as tab-separated text
    // (NULL as "NULL"), with the column names first when headers is set; a failure as
    // "ERROR ORA-nnnnn: message" (the runtime's own errors) or "ERROR <SQLSTATE>: message".
    std::vector<std::string> run(const std::string& oracleText,
                                 const std::map<std::string, std::string>& binds = {},
                                 bool headers = false, const sql::SchemaHints* hints = nullptr);

private:
    PgTestDatabase m_database;
    PGconn* m_conn = nullptr;
};

// "ERROR ORA-01476: ..." style text of a failed result.
std::string errorText(const PGresult* result);

} // namespace korva::test
