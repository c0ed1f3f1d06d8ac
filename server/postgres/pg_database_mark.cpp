/*
 * Defines and checks the completion mark of a KORVA database on PostgreSQL: the creator runs
 * pgMarkTableStatement early and pgMarkStatement last in its transaction, and pgDatabaseProblem
 * returns an empty string for a complete database, or a message saying why it is not.
 */
#include "pg_database_mark.h"

#include <libpq-fe.h>

namespace korva::server {

const char* pgMarkTableStatement()
{
    return "CREATE TABLE korva.korva_database_mark (complete_since timestamp(0) NOT NULL)";
}

const char* pgMarkStatement()
{
    return "INSERT INTO korva.korva_database_mark (complete_since) VALUES (localtimestamp(0))";
}

std::string pgDatabaseProblem(PGconn* conn)
{
    // Every message starts with the database's server-side name.
    const std::string where =
        std::string("database \"") + (conn ? PQdb(conn) : "") + "\" failed verification check: ";
    PGresult* r =
        PQexec(conn, "SELECT (SELECT count(*) FROM pg_catalog.pg_namespace"
                     " WHERE nspname = 'korva'),"
                     " CASE WHEN pg_catalog.to_regclass('korva.korva_database_mark') IS NULL"
                     " THEN 0 ELSE 1 END");
    std::string problem;
    // One query answers both whether the korva schema exists and whether the mark table does: "1"
    // then "0" gives the unfinished-creation message.
    if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) {
        problem = where + "cannot read it: " + PQerrorMessage(conn);
        // libpq's trailing newlines are stripped from its message.
        while (!problem.empty() && problem.back() == '\n')
            problem.pop_back();
    } else if (std::string(PQgetvalue(r, 0, 0)) == "0") {
        problem = where + "it holds no KORVA database (korva-host init-db creates one)";
    } else if (std::string(PQgetvalue(r, 0, 1)) == "0") {
        problem = where + "it is not a complete KORVA database (its creation did not finish, or "
                          "another program made its schemas)";
    }
    PQclear(r);
    if (!problem.empty())
        return problem;
    // The table exists only with its row (both come from the same transaction), but a row
    // deleted by hand makes the database as doubtful as a missing table.
    r = PQexec(conn, "SELECT 1 FROM korva.korva_database_mark LIMIT 1");
    if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1)
        problem = where + "it is not a complete KORVA database (its completion mark is gone)";
    PQclear(r);
    return problem;
}

} // namespace korva::server
