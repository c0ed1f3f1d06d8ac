// The PostgreSQL session's own rules, on PostgreSQL text run straight on a PgConnection (apart
// from the translator): session state per connection, the embedded server's snapshot rule (an
// open query holds one snapshot for the connection, writes commit when the last query ends),
// every statement atomic, SET ROLE checked without the password reaching the server, values
// handed out as the embedded server hands them, and a killed backend.
#include "pg_server_log.h"
#include "pg_session_fixture.h"

#include "korva/dbi.h"

#include <cmath>
#include <cstring>

using namespace korva;
using namespace korva::test;
using server::PgConnection;
using server::Value;

namespace {

std::unique_ptr<PgConnection> connect(const PgKorvaDatabase& db, const std::string& user = "KORVA")
{
    return PgConnection::open(db.conninfo(), user);
}

std::string count(PgConnection& c, const std::string& table)
{
    return pgScalar(c, "SELECT count(*) FROM " + table);
}

} // namespace

TEST(PgSession, SessionTablesAndSettingsBelongToTheirConnection)
{
    PgKorvaDatabase db;
    ASSERT_TRUE(db.ok());
    auto a = connect(db, "ANA");
    auto b = connect(db, "BETO");
    EXPECT_EQ(pgScalar(*a, "SELECT current_setting('korva.user')"), "ANA");
    EXPECT_EQ(pgScalar(*b, "SELECT current_setting('korva.user')"), "BETO");
    EXPECT_EQ(pgScalar(*a, "SELECT current_setting('search_path')"),
              "korva_rt, pg_catalog, public");
    EXPECT_EQ(pgScalar(*a, "SELECT current_setting('korva.nls_date_format')"), "DD/MM/YYYY");

    pgExec(*a, pgDml("INSERT INTO pg_temp.korva__clausula_in (chave, numero) VALUES (1, 4)"));
    pgExec(*a, pgDml("INSERT INTO pg_temp.korva__korva_session (name) VALUES ('*BDE*X')"));
    pgExec(*a, pgText("SELECT set_config('korva.empresa', '2', false)"));
    EXPECT_EQ(count(*b, "pg_temp.korva__clausula_in"), "0");
    EXPECT_EQ(count(*b, "pg_temp.korva__korva_session"), "0");
    pgExec(*b, pgDml("DELETE FROM pg_temp.korva__clausula_in"));
    EXPECT_EQ(count(*a, "pg_temp.korva__clausula_in"), "1");
    EXPECT_EQ(pgScalar(*b, "SELECT current_setting('korva.empresa')"), "");
    EXPECT_EQ(pgScalar(*a, "SELECT current_setting('korva.empresa')"), "2");
    for (const char* table :
         {"pg_temp.korva_fis__inconsistencia_contabilizacao",
          "pg_temp.korva_fis__inconsistencia_pendente", "pg_temp.session_roles"})
        EXPECT_EQ(count(*a, table), "0") << table;

    // Ordinary tables are shared, and a statement without an open query commits by itself.
    pgExec(*a, pgDml("INSERT INTO korva_mat.almoxarifado VALUES (99, 'Novo', 1)"));
    EXPECT_EQ(
        pgScalar(*b, "SELECT nome FROM korva_mat.almoxarifado WHERE codigo_almoxarifado = 99"),
        "Novo");
}

// As on the embedded server: while a query of a connection is being read, every statement of
// that connection reads the query's snapshot, and its writes reach others when the last open
// query ends.
TEST(PgSession, AnOpenQueryHoldsOneSnapshotUntilTheLastOpenQueryEnds)
{
    PgKorvaDatabase db;
    ASSERT_TRUE(db.ok());
    auto a = connect(db);
    auto b = connect(db);
    auto first = pgPrepare(*a, pgText("SELECT codigo_almoxarifado FROM korva_mat.almoxarifado "
                                      "ORDER BY 1"));
    auto second = pgPrepare(*a, pgText("SELECT nome FROM korva_mat.almoxarifado ORDER BY 1"));
    ASSERT_TRUE(first->step());
    ASSERT_TRUE(second->step());

    pgExec(*b, pgDml("INSERT INTO korva_mat.almoxarifado VALUES (99, 'B', 1)"));
    EXPECT_EQ(count(*a, "korva_mat.almoxarifado"), "10"); // a's snapshot
    pgExec(*a, pgDml("INSERT INTO korva_mat.almoxarifado VALUES (50, 'A', 1)"));
    EXPECT_EQ(count(*a, "korva_mat.almoxarifado"), "11");
    EXPECT_EQ(count(*b, "korva_mat.almoxarifado"), "11"); // b's row, not a's yet

    int rows = 1;
    while (first->step())
        ++rows;
    EXPECT_EQ(rows, 10);                                  // the rows of the query's snapshot
    EXPECT_EQ(count(*b, "korva_mat.almoxarifado"), "11"); // second is still open
    second.reset();                                       // finalized before its last row
    EXPECT_EQ(count(*b, "korva_mat.almoxarifado"), "12");
    EXPECT_EQ(count(*a, "korva_mat.almoxarifado"), "12"); // a reads new data again

    // A query read to its end ends its hold too; reset and run again takes a new snapshot.
    first->reset();
    ASSERT_TRUE(first->step());
    pgExec(*b, pgDml("DELETE FROM korva_mat.almoxarifado WHERE codigo_almoxarifado = 99"));
    rows = 1;
    while (first->step())
        ++rows;
    EXPECT_EQ(rows, 12);
    EXPECT_EQ(count(*a, "korva_mat.almoxarifado"), "11");
}

// The rows come from a server-side cursor in batches: the first rows arrive although a later
// row fails, and the failure undoes neither the connection's other work nor its other query.
TEST(PgSession, RowsArriveInBatchesAndAFailingQueryUndoesOnlyItself)
{
    PgKorvaDatabase db;
    ASSERT_TRUE(db.ok());
    auto a = connect(db);
    auto b = connect(db);
    auto failing =
        pgPrepare(*a, pgText("SELECT 1 / (g - 150000) FROM generate_series(1, 200000) g"));
    ASSERT_TRUE(failing->step());
    EXPECT_STREQ(failing->columnText(0), "0");
    std::string error = failure([&] {
        while (failing->step()) {
        }
    });
    EXPECT_EQ(error.rfind("ORA-01476", 0), 0u) << error;
    EXPECT_EQ(count(*a, "korva_mat.almoxarifado"), "10"); // the connection goes on

    auto open = pgPrepare(*a, pgText("SELECT codigo_almoxarifado FROM korva_mat.almoxarifado"));
    ASSERT_TRUE(open->step());
    pgExec(*a, pgDml("INSERT INTO korva_mat.almoxarifado VALUES (60, 'A', 1)"));
    failing->reset();
    ASSERT_TRUE(failing->step());
    error = failure([&] {
        while (failing->step()) {
        }
    });
    EXPECT_EQ(error.rfind("ORA-01476", 0), 0u) << error;
    int rows = 1;
    while (open->step())
        ++rows;
    EXPECT_EQ(rows, 10);
    EXPECT_EQ(count(*b, "korva_mat.almoxarifado"), "11"); // the insert survived and committed
}

// Every statement is atomic and a PL/SQL block one unit, with and without an open query.
TEST(PgSession, AFailingStatementOrBlockUndoesItselfAlone)
{
    PgKorvaDatabase db;
    ASSERT_TRUE(db.ok());
    auto a = connect(db);
    auto b = connect(db);
    const auto block = [] {
        return pgBlock({"INSERT INTO korva_mat.almoxarifado VALUES (70, 'Bloco', 1)",
                        "INSERT INTO korva_mat.almoxarifado VALUES (1, 'Repetido', 1)"});
    };
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "with a query open" : "no query open");
        std::unique_ptr<server::PgStatement> open;
        if (inside) {
            open = pgPrepare(*a, pgText("SELECT 1 FROM korva_mat.almoxarifado"));
            ASSERT_TRUE(open->step());
            pgExec(*a, pgDml("INSERT INTO korva_mat.almoxarifado VALUES (80, 'Antes', 1)"));
        }
        std::string error = failure([&] { pgExec(*a, block()); });
        EXPECT_EQ(error.rfind("ORA-00001: unique constraint (KORVA_MAT.ALMOXARIFADO_PKEY)", 0), 0u)
            << error;
        error = failure([&] {
            pgExec(*a, pgDml("UPDATE korva_mat.almoxarifado SET nome = NULL WHERE "
                             "codigo_almoxarifado < 5"));
        });
        EXPECT_EQ(error.rfind("ORA-01400", 0), 0u) << error;
        pgExec(*a, pgDml("UPDATE korva_mat.almoxarifado SET nome = 'Depois' WHERE "
                         "codigo_almoxarifado = 2"));
        EXPECT_EQ(a->changes(), 1);
        open.reset();
        std::vector<std::vector<std::string>> kept = {{"2", "Depois"}, {"3", "A3"}};
        if (inside)
            kept.push_back({"80", "Antes"});
        EXPECT_EQ(pgRows(*b, pgText("SELECT codigo_almoxarifado, nome FROM "
                                    "korva_mat.almoxarifado WHERE codigo_almoxarifado IN (2, 3, "
                                    "70, 80) ORDER BY 1")),
                  kept)
            << "the block's first insert is undone, the statements around it kept";
        pgExec(*a, pgDml("UPDATE korva_mat.almoxarifado SET nome = 'A2' WHERE "
                         "codigo_almoxarifado = 2"));
    }
}

namespace {

sql::Translation setRole(const std::string& role, const std::string& password)
{
    sql::Translation t;
    sql::Step s;
    s.kind = sql::Step::Kind::SetRole;
    s.role = role;
    s.password = password;
    t.steps.push_back(s);
    return t;
}

} // namespace

// The password is checked here against the stored hash: it reaches the server in no statement
// text and no bind value, which the server would log in full with log_statement = all.
TEST(PgSession, SetRoleChecksThePasswordWithoutSendingIt)
{
    PgKorvaDatabase db;
    ASSERT_TRUE(db.ok());
    logEveryStatement(db);
    auto a = connect(db);
    const std::string wrong = "senha-errada-456";
    std::string error = failure([&] { pgExec(*a, setRole("KORVA_USER", wrong)); });
    EXPECT_EQ(error, "ORA-01979: missing or invalid password for role 'KORVA_USER'");
    error = failure([&] { pgExec(*a, setRole("OUTRO", kRolePassword)); });
    EXPECT_EQ(error, "ORA-01919: role 'OUTRO' does not exist");
    EXPECT_EQ(count(*a, "pg_temp.session_roles"), "0");

    pgExec(*a, setRole("KORVA_USER", kRolePassword));
    EXPECT_EQ(pgScalar(*a, "SELECT role FROM pg_temp.session_roles"), "KORVA_USER");
    error = failure([&] { pgExec(*a, setRole("KORVA_USER", wrong)); });
    EXPECT_EQ(error.rfind("ORA-01979", 0), 0u);
    EXPECT_EQ(pgScalar(*a, "SELECT role FROM pg_temp.session_roles"), "KORVA_USER");
    pgExec(*a, setRole("NONE", ""));
    EXPECT_EQ(count(*a, "pg_temp.session_roles"), "0");
    a.reset();

    const std::string log = serverLog();
    ASSERT_NE(log.find("korva.role_senha"), std::string::npos) << "the statements are not logged";
    EXPECT_EQ(log.find(kRolePassword), std::string::npos);
    EXPECT_EQ(log.find(wrong), std::string::npos);
}

// Values come out as the embedded server gives them: a whole numeric as an integer, numbers as
// plain text with every digit, timestamps as day numbers; binds go in typed by their place.
TEST(PgSession, ValuesTravelAsTheEmbeddedServerHandsThem)
{
    PgKorvaDatabase db;
    ASSERT_TRUE(db.ok());
    admin(db.conninfo(), "CREATE TABLE korva_mat.tipos (n6 numeric(6), n12 numeric(12,2), n "
                         "numeric, v varchar(10), d timestamp(0), b bytea)");
    auto a = connect(db);
    auto st = pgPrepare(*a, pgText("SELECT n6, n12, n, v, d, b FROM korva_mat.tipos"));
    EXPECT_EQ(st->columnName(0), "n6");
    const int declared[] = {KORVA_INTEGER, KORVA_NUMBER,   KORVA_NUMBER,
                            KORVA_TEXT,    KORVA_DATETIME, KORVA_BLOB};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(st->columnDeclaredType(i), declared[i]) << i; // before any row

    struct Case
    {
        const char* expression;
        int type;
        const char* text;
        double number;
    };
    const Case cases[] = {
        {"10.50::numeric(12,2)", KORVA_NUMBER, "10.5", 10.5},
        {"3.00::numeric(12,2)", KORVA_INTEGER, "3", 3},
        {"0.1 + 0.2", KORVA_NUMBER, "0.3", 0.3},
        {"-0.005", KORVA_NUMBER, "-0.005", -0.005},
        {"12345678901234567890.125", KORVA_NUMBER, "12345678901234567890.125",
         12345678901234567890.125},
        {"123456789012345678901234", KORVA_NUMBER, "123456789012345678901234",
         123456789012345678901234.0},
        {"count(*) FROM korva.dual", KORVA_INTEGER, "1", 1},
        {"'2026-12-15 18:00:00'::timestamp(0)", KORVA_DATETIME, "2026-12-15 18:00:00", 46371.75},
        {"'1899-12-30'::timestamp", KORVA_DATETIME, "1899-12-30 00:00:00", 0},
        {"'texto'::varchar", KORVA_TEXT, "texto", 0},
        {"NULL::numeric", KORVA_NULL, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        auto q = pgPrepare(*a, pgText(std::string("SELECT ") + c.expression));
        ASSERT_TRUE(q->step());
        EXPECT_EQ(q->columnType(0), c.type);
        if (c.text)
            EXPECT_STREQ(q->columnText(0), c.text);
        else
            EXPECT_EQ(q->columnText(0), nullptr);
        EXPECT_DOUBLE_EQ(q->columnDouble(0), c.number);
    }

    // A date past 9999 cannot be read as text: ORA-01841, as on the embedded server.
    auto late = pgPrepare(*a, pgText("SELECT '10000-01-01'::timestamp"));
    ASSERT_TRUE(late->step());
    EXPECT_EQ(failure([&] { late->columnText(0); }).rfind("ORA-01841", 0), 0u);

    // Binds: a date stays a date, a number takes its place's type, '' is NULL, bytes are kept.
    auto binds =
        pgPrepare(*a, pgText("SELECT $1, $2 + 0.25, $3, $4, $5 = 'x'", {"d", "n", "t", "b", "e"}));
    binds->bind("D", Value::date(46371.75));
    binds->bind("n", Value(0.1));
    binds->bind("t", Value(std::string("um")));
    const server::Blob bytes = {0, 1, 255, 'a'};
    binds->bind(":b", Value(bytes));
    binds->bind("e", Value(std::string()));
    ASSERT_TRUE(binds->step());
    EXPECT_EQ(binds->columnType(0), KORVA_DATETIME);
    EXPECT_DOUBLE_EQ(binds->columnDouble(0), 46371.75);
    EXPECT_STREQ(binds->columnText(1), "0.35");
    EXPECT_STREQ(binds->columnText(2), "um");
    ASSERT_EQ(binds->columnBytes(3), 4);
    EXPECT_EQ(std::memcmp(binds->columnBlob(3), bytes.data(), 4), 0);
    EXPECT_EQ(binds->columnType(4), KORVA_NULL);
    EXPECT_FALSE(binds->bind("outro", Value(1)));
    EXPECT_EQ(failure([&] { binds->bind("n", Value(std::nan(""))); }).rfind("ORA-01722", 0), 0u);
}

// PostgreSQL's errors come back with the ORA code the embedded server gives the same fault,
// chosen by SQLSTATE, with Oracle's names in the message.
TEST(PgSession, ErrorsComeBackInOracleCodesAndNames)
{
    PgKorvaDatabase db;
    ASSERT_TRUE(db.ok());
    admin(db.conninfo(), "CREATE TABLE korva_mat.movimento (id numeric PRIMARY KEY, "
                         "codigo_almoxarifado numeric(6) REFERENCES korva_mat.almoxarifado); "
                         "INSERT INTO korva_mat.movimento VALUES (1, 1)");
    auto a = connect(db);
    struct Case
    {
        const char* statement;
        const char* error; // the message starts with it
    };
    const Case cases[] = {
        {"INSERT INTO korva_mat.almoxarifado VALUES (1, 'x', 1)",
         "ORA-00001: unique constraint (KORVA_MAT.ALMOXARIFADO_PKEY) violated"},
        {"INSERT INTO korva_mat.almoxarifado VALUES (20, NULL, 1)",
         "ORA-01400: cannot insert NULL into (KORVA_MAT.ALMOXARIFADO.NOME)"},
        {"INSERT INTO pg_temp.korva__clausula_in (chave) VALUES (NULL)",
         "ORA-01400: cannot insert NULL into (KORVA.CLAUSULA_IN.CHAVE)"},
        {"INSERT INTO korva_mat.movimento VALUES (2, 999)",
         "ORA-02291: integrity constraint (KORVA_MAT.MOVIMENTO_CODIGO_ALMOXARIFADO_FKEY) "
         "violated - parent key not found"},
        {"DELETE FROM korva_mat.almoxarifado WHERE codigo_almoxarifado = 1",
         "ORA-02292: integrity constraint (KORVA_MAT.MOVIMENTO_CODIGO_ALMOXARIFADO_FKEY) "
         "violated - child record found"},
        {"SELECT 1 / 0", "ORA-01476: divisor is equal to zero"},
        {"INSERT INTO korva_mat.almoxarifado VALUES (1234567, 'x', 1)",
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"SELECT 1e300::float8 * 1e300::float8", "ORA-01426: numeric overflow"},
        {"UPDATE korva_mat.almoxarifado SET nome = repeat('x', 61)", "ORA-12899: value too large"},
        {"SELECT * FROM korva_fin.nada", "ORA-00942: table or view does not exist: KORVA_FIN.NADA"},
        {"SELECT nada FROM korva.dual", "ORA-00904: \"NADA\": invalid identifier"},
        {"SELECT d.nada FROM korva.dual d", "ORA-00904: \"D.NADA\": invalid identifier"},
        {"SELECT korva_mat.pkg_x__valor(1)",
         "ORA-00904: \"KORVA_MAT.PKG_X.VALOR\": invalid identifier"},
        {"SELECT korva_fin.pkg_x__valor(1)", "ORA-00942: table or view does not exist: KORVA_FIN"},
        {"SELECT 'abc'::numeric", "ORA-01722: invalid number"},
    };
    for (const Case& c : cases) {
        const std::string error = failure([&] { pgExec(*a, pgDml(c.statement)); });
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.statement << "\n" << error;
    }
    // Our own PL/pgSQL raises 'K' and the Oracle code in base 36 (ORA-20100 is K0FIC).
    sql::Translation own = pgText("DO $$ BEGIN RAISE EXCEPTION USING ERRCODE = 'K0FIC', MESSAGE = "
                                  "'empresa não informada'; END $$",
                                  {}, sql::Step::Kind::Call);
    EXPECT_EQ(failure([&] { pgExec(*a, own); }), "ORA-20100: empresa não informada");
    EXPECT_EQ(count(*a, "korva_mat.movimento"), "1");
}

TEST(PgSession, LocksAndSerializationFailuresAreOraclesErrors)
{
    PgKorvaDatabase db;
    ASSERT_TRUE(db.ok());
    auto a = connect(db);
    auto b = connect(db);
    // b holds a row lock inside its open query's transaction.
    auto holder = pgPrepare(*b, pgText("SELECT 1 FROM korva.dual"));
    ASSERT_TRUE(holder->step());
    pgExec(*b, pgDml("UPDATE korva_mat.almoxarifado SET nome = 'b' WHERE codigo_almoxarifado = 1"));
    std::string error = failure([&] {
        pgExec(*a, pgText("SELECT nome FROM korva_mat.almoxarifado WHERE codigo_almoxarifado = 1 "
                          "FOR UPDATE NOWAIT"));
    });
    EXPECT_EQ(error.rfind("ORA-00054", 0), 0u) << error;

    // a reads a snapshot; b's change to the row commits after it; a's write to that row would
    // lose b's: ORA-08177, and a's other work stays.
    auto reader = pgPrepare(*a, pgText("SELECT 1 FROM korva.dual"));
    ASSERT_TRUE(reader->step());
    pgExec(*a, pgDml("INSERT INTO korva_mat.almoxarifado VALUES (40, 'a', 1)"));
    holder.reset(); // b commits
    error = failure([&] {
        pgExec(*a, pgDml("UPDATE korva_mat.almoxarifado SET nome = 'a' WHERE "
                         "codigo_almoxarifado = 1"));
    });
    EXPECT_EQ(error.rfind("ORA-08177", 0), 0u) << error;
    reader.reset();
    EXPECT_EQ(pgScalar(*b, "SELECT string_agg(nome, ',' ORDER BY codigo_almoxarifado) FROM "
                           "korva_mat.almoxarifado WHERE codigo_almoxarifado IN (1, 40)"),
              "b,a");
}

// A backend killed under a session: the call fails with ORA-03114, so does every later one,
// nothing crashes, and a new connection works.
TEST(PgSession, AKilledBackendGivesOra03114AndANewConnectionWorks)
{
    PgKorvaDatabase db;
    ASSERT_TRUE(db.ok());
    for (const bool reading : {false, true}) {
        SCOPED_TRACE(reading ? "while a query is read" : "between statements");
        auto a = connect(db);
        const std::string pid = pgScalar(*a, "SELECT pg_backend_pid()");
        auto open = pgPrepare(*a, pgText("SELECT g FROM generate_series(1, 100000) g"));
        if (reading) {
            ASSERT_TRUE(open->step());
        }
        admin(db.conninfo(), "SELECT pg_terminate_backend(" + pid + ")");
        std::string error = failure([&] {
            if (reading) {
                while (open->step()) {
                }
            } else {
                pgScalar(*a, "SELECT 1");
            }
        });
        EXPECT_EQ(error.rfind("ORA-03114: not connected to ORACLE", 0), 0u) << error;
        error = failure([&] { pgScalar(*a, "SELECT 1"); });
        EXPECT_EQ(error.rfind("ORA-03114", 0), 0u) << error;
        open.reset();
        auto again = connect(db);
        EXPECT_EQ(pgScalar(*again, "SELECT 2"), "2");
    }
}
