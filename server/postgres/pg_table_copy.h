// Copies every table of a database file of the embedded server into the tables of the same
// names on PostgreSQL (KORVA_FIN__TITULO_RECEBER into korva_fin.titulo_receber) with COPY.
// Numbers travel as the decimal texts the embedded server holds (15 significant digits, so an
// amount arrives to the cent, never as a binary double's tail), dates from day numbers to
// timestamps, blobs as bytea.
#pragma once

#include <cstdint>
#include <functional>

struct sqlite3;
struct pg_conn;
typedef struct pg_conn PGconn;

namespace korva::server {

// Throws sql::Error naming the table that failed. `copied` (may be empty) is told the bytes sent
// so far, a few times a second.
void copyTablesToPostgres(sqlite3* from, PGconn* to,
                          const std::function<void(int64_t copied)>& copied = {});

} // namespace korva::server
