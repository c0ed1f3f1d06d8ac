// PostgreSQL's failures in Oracle's words, chosen by SQLSTATE (never by message text), with the
// names in the message turned back into Oracle's (korva_fin.titulo_receber gives
// KORVA_FIN.TITULO_RECEBER, a session table pg_temp.korva__clausula_in KORVA.CLAUSULA_IN).
#pragma once

#include "../dialect/translator.h"

#include <string>
#include <string_view>

struct pg_conn;
struct pg_result;

namespace korva::server {

// The fields of one error report (PQresultErrorField), empty when absent.
struct PgDiagnostics
{
    std::string sqlstate, message, schema, table, column, constraint;
    std::string detail = {}; // a failed posting's noted rows (PgConnection::keepNoted)
};

// What the failing statement was doing, where one SQLSTATE covers two Oracle errors: a value
// past a NUMBER(p,s) column's precision (ORA-01438) or an arithmetic overflow (ORA-01426); a
// child row without its parent (ORA-02291) or a parent deleted under its children (ORA-02292).
enum class PgWork
{
    Read,
    Insert,
    Update,
    Delete,
    Other
};
PgWork pgWorkOf(std::string_view statementText);

sql::Error pgError(const PgDiagnostics& d, PgWork work);

// The report of a failed result (or, with none, of the connection), and whether the failure
// lost the connection (class 08, a terminated backend, or a connection libpq gave up).
PgDiagnostics pgDiagnostics(const pg_result* result, pg_conn* conn);
bool pgConnectionLost(const PgDiagnostics& d, pg_conn* conn);

// ORA-03114 for a session whose server connection is gone.
sql::Error pgConnectionLostError(const std::string& cause);

// A table or routine name as PostgreSQL reports it, as Oracle names it.
std::string oracleObjectName(std::string_view pgName);

} // namespace korva::server
