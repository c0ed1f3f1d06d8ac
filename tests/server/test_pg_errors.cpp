// The SQLSTATEs no test can cause on demand (a deadlock, a terminated or lost server, memory)
// and the decoding of our own 'K' codes, as reports; the ones a statement can cause are run on
// the cluster in test_pg_session.cpp.
#include "postgres/pg_errors.h"

#include <gtest/gtest.h>

using korva::server::oracleObjectName;
using korva::server::PgDiagnostics;
using korva::server::pgError;
using korva::server::PgWork;

namespace {

// The braced list fills PgDiagnostics by position, in the order sqlstate, message, schema, table,
// column, constraint, so the arguments here must keep that order. Only the constraint and NOT NULL
// cases pass the trailing names, and the rest stay empty.
PgDiagnostics report(const char* sqlstate, const char* message, const char* schema = "",
                     const char* table = "", const char* column = "", const char* constraint = "")
{
    return {sqlstate, message, schema, table, column, constraint};
}

} // namespace

TEST(PgErrors, EachSqlstateBecomesTheEmbeddedServersOracleCode)
{
    struct Case
    {
        PgDiagnostics report;
        // The same SQLSTATE can map by the kind of work: 22003 gives ORA-01438 for an Update and
        // ORA-01426 for Other.
        PgWork work;
        const char* error;
    };
    // A 'K' code carries the Oracle number in base 36. For K0FIC, 15·1296 + 18·36 + 12 = 20100,
    // and for K0150, 1·1296 + 5·36 = 1476. K00001 has six characters and, like XX000, falls back
    // to ORA-00604 with the server's message. A pg_temp_N schema is dropped, and the double
    // underscore in the table name supplies KORVA_FIS.
    const Case cases[] = {
        {report("K0FIC", "empresa não informada"), PgWork::Read,
         "ORA-20100: empresa não informada"},
        {report("K0150", "divisor is equal to zero"), PgWork::Read,
         "ORA-01476: divisor is equal to zero"},
        {report("K00001", "x"), PgWork::Read,
         "ORA-00604: error occurred at recursive SQL level 1: x"},
        {report("40P01", "deadlock detected"), PgWork::Update,
         "ORA-00060: deadlock detected while waiting for resource"},
        {report("40001", "could not serialize"), PgWork::Update,
         "ORA-08177: can't serialize access for this transaction"},
        {report("57P01", "terminating connection due to administrator command"), PgWork::Read,
         "ORA-03114: not connected to ORACLE: the connection to the database server was lost "
         "(terminating connection due to administrator command); open the connection again"},
        {report("08006", "connection failure"), PgWork::Read, "ORA-03114: not connected to ORACLE"},
        {report("53200", "out of memory"), PgWork::Read, "ORA-04030: out of process memory"},
        {report("57014", "canceling statement"), PgWork::Read,
         "ORA-01013: user requested cancel of current operation"},
        {report("22003", "numeric field overflow"), PgWork::Update, "ORA-01438"},
        {report("22003", "numeric field overflow"), PgWork::Other, "ORA-01426: numeric overflow"},
        {report("23503", "", "korva_fin", "titulo_receber", "", "titulo_receber_cliente_fk"),
         PgWork::Update,
         "ORA-02291: integrity constraint (KORVA_FIN.TITULO_RECEBER_CLIENTE_FK) violated - parent "
         "key not found"},
        {report("23502", "", "pg_temp_7", "korva_fis__inconsistencia_pendente", "chave", ""),
         PgWork::Insert,
         "ORA-01400: cannot insert NULL into (KORVA_FIS.INCONSISTENCIA_PENDENTE.CHAVE)"},
        {report("42P01", "relation \"pg_temp.korva__clausula_in\" does not exist"), PgWork::Read,
         "ORA-00942: table or view does not exist: KORVA.CLAUSULA_IN"},
        {report("XX000", "unexpected"), PgWork::Read,
         "ORA-00604: error occurred at recursive SQL level 1: unexpected"},
    };
    for (const Case& c : cases) {
        // Only the start of what() is compared, because rfind at 0 returns 0 just for a prefix
        // match. Any detail the message adds after the expected text is allowed.
        const std::string error = pgError(c.report, c.work).what();
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.report.sqlstate << "\n" << error;
    }
    // The double underscore becomes a dot, so a package function reads as SCHEMA.PACKAGE.FUNCTION,
    // and a pg_temp_N schema is dropped entirely.
    EXPECT_EQ(oracleObjectName("korva_fin.pkg_titulo_pagar__valorcompensacaoadiantamento"),
              "KORVA_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO");
    EXPECT_EQ(oracleObjectName("pg_temp_3.session_roles"), "SESSION_ROLES");
}
