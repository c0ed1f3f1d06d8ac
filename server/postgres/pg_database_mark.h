// The completion mark of a KORVA database on PostgreSQL: a row of korva.korva_database_mark,
// written by the creation's one transaction after everything else, so a database holding it was
// created whole. A connection refuses a database without it.
#pragma once

#include <string>

struct pg_conn;
typedef struct pg_conn PGconn;

namespace korva::server {

// The statements that write the mark; the creation's last, inside its transaction.
const char* pgMarkStatement();
const char* pgMarkTableStatement();

// Empty when the connected database holds a complete KORVA database; otherwise why not, as the
// text of ORA-01122 (no ORA prefix): no KORVA schemas at all, schemas without the mark (made by
// hand or by another program), or the query itself failing. Names the database by its name on
// the server, never by the connection string (which may hold a password).
std::string pgDatabaseProblem(PGconn* conn);

} // namespace korva::server
