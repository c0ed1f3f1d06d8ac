// Oracle DDL and names on PostgreSQL: the names the other parts of the backend build to, and
// every module's tables created from their Oracle DDL, holding values as Oracle's types do.
#include "dialect/translator.h"
#include "pg_session.h"

#include <gtest/gtest.h>

namespace korva::test {
namespace {

// Returns the text of the single translated step, or a "(steps: N)" marker when the translation
// has a different number of steps, so a comparison fails by showing the count instead of indexing
// past the steps.
std::string pg(const std::string& oracle)
{
    const sql::Translation t = sql::translate(oracle, sql::Target::PostgreSQL);
    return t.steps.size() == 1 ? t.steps[0].text
                               : "(steps: " + std::to_string(t.steps.size()) + ")";
}

TEST(PgNames, ServerObjectsAndBindsAsTheBackendNamesThem)
{
    using sql::QualifiedName;
    using sql::Target;
    // Table names are lowered and keep their schema: KORVA_FIN.TITULO_RECEBER becomes
    // korva_fin.titulo_receber.
    EXPECT_EQ(
        sql::targetTableName(QualifiedName{{"KORVA_FIN", "TITULO_RECEBER"}}, Target::PostgreSQL),
        "korva_fin.titulo_receber");
    // These two tables are placed in pg_temp, the session's own schema, with the schema and table
    // joined by a double underscore.
    EXPECT_EQ(sql::targetTableName(QualifiedName{{"KORVA", "CLAUSULA_IN"}}, Target::PostgreSQL),
              "pg_temp.korva__clausula_in");
    EXPECT_EQ(sql::targetTableName(QualifiedName{{"KORVA_FIS", "INCONSISTENCIA_PENDENTE"}},
                                   Target::PostgreSQL),
              "pg_temp.korva_fis__inconsistencia_pendente");
    // A packaged routine becomes a function in its schema named package__routine, all in lower
    // case; a routine outside a package keeps schema.name.
    EXPECT_EQ(sql::targetRoutineName(
                  QualifiedName{{"KORVA_FIN", "PKG_TITULO_PAGAR", "ValorCompensacaoAdiantamento"}},
                  Target::PostgreSQL),
              "korva_fin.pkg_titulo_pagar__valorcompensacaoadiantamento");
    EXPECT_EQ(
        sql::targetRoutineName(QualifiedName{{"KORVA_FIN", "SALDO_ANTERIOR"}}, Target::PostgreSQL),
        "korva_fin.saldo_anterior");

    // Each distinct bind is one $n, in first-use order, hidden binds included.
    const sql::Translation t = sql::translate(
        "select :b, :a, sysdate, :b, user from dual where :a > 0", sql::Target::PostgreSQL);
    // Five bind uses give four parameters: :b is $1 and :a is $2, and the hidden SYSDATE and USER
    // binds follow in the order they appear.
    ASSERT_EQ(t.steps.size(), 1u);
    EXPECT_EQ(t.steps[0].binds,
              (std::vector<std::string>{"b", "a", sql::kSysdateBind, sql::kUserBind}));
    // DUAL is read from the korva schema.
    EXPECT_NE(t.steps[0].text.find("FROM korva.dual"), std::string::npos) << t.steps[0].text;

    // A '*' leaves naming to PostgreSQL (lower case): the connection is told to give capitals.
    EXPECT_TRUE(sql::translate("select d.*, 1 n from dual d", sql::Target::PostgreSQL)
                    .steps[0]
                    .starColumns);
    // Only a '*' in the outermost select list sets starColumns; when the star is inside a
    // subquery, the outer list names its columns itself.
    EXPECT_FALSE(
        sql::translate("select n from (select d.*, 1 n from dual d)", sql::Target::PostgreSQL)
            .steps[0]
            .starColumns);

    const sql::Translation call = sql::translate(
        "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", sql::Target::PostgreSQL);
    ASSERT_EQ(call.steps.size(), 1u);
    // An anonymous block holding a single procedure call becomes one SELECT of the function, with
    // the named bind as $1.
    EXPECT_EQ(call.steps[0].text, "SELECT korva.pkg_korva__set_empresa($1)");
}

// A call answered from a set keeps a fallback for keys the set lacks. PostgreSQL costs a
// sub-select inside a CASE as if every row ran it, so an inlined fallback swamped the
// statement's costs and its plan choices went by sort order: the fallback stays a call of the
// function, and only the row-by-row form reads the body inlined.
TEST(PgAnswerSets, TheFallbackOfASetIsACallOfTheFunction)
{
    // The hint describes korva_fin.aberto as inlinable: body answers one key, answerSet answers
    // every key at once for the same $2, and keyArguments marks argument 1 as the key.
    sql::SchemaHints hints;
    sql::InlineRoutine& r = hints.inlineRoutines["korva_fin.aberto"];
    r.name = "korva_fin.aberto";
    r.argumentTypes = {"numeric", "timestamp"};
    r.resultType = "numeric";
    r.body = "SELECT T.VALOR FROM korva_fin.titulo T WHERE T.K = $1 AND T.D <= $2";
    r.answerSet = "SELECT T.K \"K1\", T.VALOR \"V\" FROM korva_fin.titulo T WHERE T.D <= $2";
    r.keyArguments = {1};
    const sql::Translation t =
        sql::translate("select sum(korva_fin.aberto(t.k, :d)) from korva_fin.titulo t",
                       sql::Target::PostgreSQL, &hints);
    ASSERT_EQ(t.steps.size(), 1u);
    const sql::Step& step = t.steps[0];
    // The fallback keeps the original call, with t.k and the bind :d (now $1) as arguments, rather
    // than the inlined body.
    EXPECT_NE(step.text.find("ELSE korva_fin.aberto(T.K, $1) END"), std::string::npos) << step.text;
    EXPECT_EQ(step.text.find("korva_inline_"), std::string::npos) << step.text;
    // perRow holds the row-by-row form, and that is where the inlined body appears.
    EXPECT_NE(step.perRow.find("korva_inline_"), std::string::npos) << step.perRow;
}

TEST(PgNames, CreateStatementsInPostgresTypes)
{
    // PRIMARY KEY gains NOT NULL, and INTEGER and NUMBER(*,2) take precision 38. Text columns get
    // the "C" collation, and DATE becomes timestamp(0) with SYSDATE read through the runtime. The
    // constraint is kept as written.
    EXPECT_EQ(
        pg("CREATE TABLE KORVA_GER.T (A NUMBER(15,2) PRIMARY KEY, B NUMBER(4), C NUMBER, "
           "D INTEGER, E VARCHAR2(60 CHAR), F DATE DEFAULT SYSDATE, G BLOB, H CLOB, "
           "I NUMBER(*,2), CONSTRAINT T_UK UNIQUE (B, C))"),
        "CREATE TABLE korva_ger.t (A numeric(15,2) PRIMARY KEY NOT NULL, B numeric(4), "
        "C numeric, D numeric(38,0), E varchar(60) COLLATE \"C\", F timestamp(0) without time "
        "zone DEFAULT korva_rt.date_value(korva_rt.sysdate()), G bytea, H text COLLATE "
        "\"C\", I numeric(38,2), CONSTRAINT T_UK UNIQUE (B, C))");
    // The index name loses its schema, while the column name is written in capitals.
    EXPECT_EQ(pg("create unique index korva_mat.almox_nome on korva_mat.almoxarifado (nome)"),
              "CREATE UNIQUE INDEX almox_nome ON korva_mat.almoxarifado (NOME)");
}

// One PgSession serves every test of the suite: it is made once before the first test and deleted
// after the last. Tables and settings made by one test therefore stay visible to later ones.
class PgTables : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_session = new PgSession; }
    static void TearDownTestSuite()
    {
        delete s_session;
        s_session = nullptr;
    }
    void SetUp() override
    {
        // Stops the test when the database could not be prepared, instead of running on a null
        // connection.
        ASSERT_TRUE(s_session->ok()) << "the test database could not be prepared";
    }
    static std::vector<std::string> run(const std::string& sql,
                                        const std::map<std::string, std::string>& binds = {})
    {
        return s_session->run(sql, binds);
    }
    static PgSession* s_session;
};

PgSession* PgTables::s_session = nullptr;

// Reads a row inserted by the modules' own DDL in the session constructor; chr(10) is replaced so
// that the two lines compare as one.
TEST_F(PgTables, LiteralRowsOfTheModulesKeepTheirTexts)
{
    // chr(10) and || in the foundation's INSERT, accents intact.
    EXPECT_EQ(run("select replace(mensagem, chr(10), '|') from korva.mensagem_erro where "
                  "id_mensagem_erro = 230"),
              (std::vector<std::string>{"O valor '{valor}' não é uma data válida.|Informe dia, "
                                        "mês e ano no formato dd/mm/aaaa, como em 31/12/2025."}));
    // DUAL holds its single row, with dummy set to X.
    EXPECT_EQ(run("select dummy from dual"), (std::vector<std::string>{"X"}));
}

TEST_F(PgTables, ColumnsHoldValuesAsOracleTypesDo)
{
    // DDL run through run answers with no rows when it succeeds.
    ASSERT_EQ(run("CREATE TABLE KORVA_GER.TIPOS (CODIGO NUMBER(4) PRIMARY KEY, TAXA NUMBER(4,2), "
                  "NOME VARCHAR2(3), QUANDO DATE)"),
              std::vector<std::string>{});
    // NUMBER(p,s) rounds half away from zero to its scale; DATE keeps whole seconds.
    ASSERT_EQ(run("insert into korva_ger.tipos values (1, 0.005, 'ção', to_date('15/12/2026 "
                  "10:00:01', 'DD/MM/YYYY HH24:MI:SS'))"),
              std::vector<std::string>{});
    // -0.005 rounds away from zero to -0.01, not to 0.
    ASSERT_EQ(run("insert into korva_ger.tipos values (2, -0.005, 'b', null)"),
              std::vector<std::string>{});
    EXPECT_EQ(run("select codigo, taxa, nome, to_char(quando, 'DD/MM/YYYY HH24:MI:SS') from "
                  "korva_ger.tipos order by codigo"),
              (std::vector<std::string>{"1\t0.01\tção\t15/12/2026 10:00:01", "2\t-0.01\tb\tNULL"}));
    // Past the precision: SQLSTATE 22003 (ORA-01438); past the length: 22001 (ORA-12899); a
    // NULL key: 23502 (ORA-01400).
    const struct
    {
        const char* sql;
        const char* state;
    } refused[] = {
        {"insert into korva_ger.tipos (codigo, taxa) values (3, 99.995)", "ERROR 22003"},
        {"insert into korva_ger.tipos (codigo, nome) values (4, 'abcd')", "ERROR 22001"},
        {"update korva_ger.tipos set codigo = null where codigo = 2", "ERROR 23502"},
        {"insert into korva_ger.tipos (codigo) values (1)", "ERROR 23505"},
    };
    // INTEGER is Oracle's NUMBER(38): a fraction is rounded away.
    ASSERT_EQ(run("CREATE TABLE KORVA_GER.INTEIROS (I INTEGER)"), std::vector<std::string>{});
    // 1.5 is rounded half away from zero to the column's scale of 0, so the select reads 2.
    ASSERT_EQ(run("insert into korva_ger.inteiros values (1.5)"), std::vector<std::string>{});
    EXPECT_EQ(run("select i from korva_ger.inteiros"), std::vector<std::string>{"2"});
    // The refused statements run only after the INTEIROS checks, and each must give one row
    // starting with its SQLSTATE. 99.995 rounds to 100.00, five digits against a precision of 4.
    // 'abcd' is four characters against three, while 'ção' fitted because length counts
    // characters. Codigo 1 already exists, which gives 23505.
    for (const auto& r : refused) {
        const std::vector<std::string> result = run(r.sql);
        ASSERT_EQ(result.size(), 1u) << r.sql;
        EXPECT_EQ(result[0].rfind(r.state, 0), 0u) << r.sql << "\n  " << result[0];
    }
}

TEST_F(PgTables, WritesPastAColumnsTypeNameTheColumnWhenTheSchemaIsKnown)
{
    // Same limits as TIPOS, plus REF as an unbounded NUMBER.
    ASSERT_EQ(run("CREATE TABLE KORVA_GER.LIMITES (ID NUMBER(4), TAXA NUMBER(4,2), CODIGO "
                  "VARCHAR2(3), REF NUMBER)"),
              std::vector<std::string>{});
    sql::SchemaHints hints;
    // The limits are keyed by upper-case table and column names. With them, the translator reports
    // overflowing writes as Oracle errors that name the column, where TIPOS got bare SQLSTATEs.
    hints.limitedTables["KORVA_GER.LIMITES"] = {{"ID", sql::columnLimit("NUMBER(4)")},
                                                {"TAXA", sql::columnLimit("NUMBER(4,2)")},
                                                {"CODIGO", sql::columnLimit("VARCHAR2(3)")},
                                                {"REF", sql::columnLimit("NUMBER")}};
    const struct
    {
        const char* sql;
        const char* answer;
    } cases[] = {
        {"insert into korva_ger.limites (id, taxa) values (1, 99.995)",
         "ERROR ORA-01438: value larger than specified precision allowed for this column (99.995 "
         "into KORVA_GER.LIMITES.TAXA NUMBER(4,2))"},
        {"insert into korva_ger.limites values (2, 1, 'ação!', null)",
         "ERROR ORA-12899: value too large for column \"KORVA_GER\".\"LIMITES\".\"CODIGO\" "
         "(actual: 5, maximum: 3)"},
        // INSERT ... SELECT is left to PostgreSQL's own types: binds and NULLs keep the
        // column's type; past the length is still refused.
        {"insert into korva_ger.limites (id, taxa, codigo) select :id, :taxa, null from dual", ""},
        // A bind both fitted and written as it is keeps one type, a number.
        {"insert into korva_ger.limites (id, ref) values (:ref, :ref)", ""},
        {"insert into korva_ger.limites select 6, 1, 'abcd', 1 from dual", "ERROR 22001"},
        {"insert into korva_ger.limites values (3, 9.994, 'ção', null)", ""},
        {"update korva_ger.limites set codigo = codigo || 'x' where id = 3",
         "ERROR ORA-12899: value too large for column \"KORVA_GER\".\"LIMITES\".\"CODIGO\" "
         "(actual: 4, maximum: 3)"},
    };
    // Every case runs with the same binds and hints, and the rows written add up to the final
    // select. Id 4 comes from the INSERT ... SELECT, with taxa 1.234 stored as 1.23. Id 5 comes
    // from :ref used twice, and id 3 has 9.994 rounded to 9.99. The rows for ids 1, 2 and 6 are
    // refused.
    for (const auto& c : cases) {
        const std::vector<std::string> got =
            s_session->run(c.sql, {{"id", "4"}, {"taxa", "1.234"}, {"ref", "5"}}, false, &hints);
        // An empty answer means the statement must succeed and return no rows; otherwise the
        // single row must start with the answer.
        if (!*c.answer)
            EXPECT_EQ(got, std::vector<std::string>{}) << c.sql;
        else
            EXPECT_TRUE(got.size() == 1 && got[0].rfind(c.answer, 0) == 0)
                << c.sql << "\n  got: " << (got.empty() ? "" : got[0]);
    }
    // The update of row 3 to 'çãox' (four characters) was refused, so the row still reads 'ção'.
    EXPECT_EQ(run("select id, taxa, codigo from korva_ger.limites order by id"),
              (std::vector<std::string>{"3\t9.99\tção", "4\t1.23\tNULL", "5\tNULL\tNULL"}));
}

TEST_F(PgTables, SessionListsReadTextInTheSessionsNationalFormat)
{
    // Created directly in PostgreSQL, not through the translator, under the pg_temp name that
    // KORVA.CLAUSULA_IN translates to; being temporary, it belongs to this session only.
    ASSERT_EQ(s_session->exec("CREATE TEMP TABLE korva__clausula_in (chave numeric NOT NULL, "
                              "numero numeric, data timestamp(0), caracter varchar(4000))"),
              "");
    // With ',' as the decimal sign, the text ' -12,25 ' below is read as -12.25, with the
    // surrounding spaces ignored.
    ASSERT_EQ(s_session->exec("SELECT set_config('korva.nls_decimal', ',', false)"), "");
    EXPECT_EQ(run("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, ' -12,25 ')"),
              std::vector<std::string>{});
    // '15/12/2026' is read with the session's date format DD/MM/YYYY, set in the constructor.
    EXPECT_EQ(run("INSERT INTO KORVA.CLAUSULA_IN VALUES (3, NULL, '15/12/2026', 'x')"),
              std::vector<std::string>{});
    // A text that reads as a plain number is that number, whatever the settings.
    EXPECT_EQ(run("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, :n)", {{"n", "1.5"}}),
              std::vector<std::string>{});
    // '1.2,5' is not a number under either reading and is refused with ORA-01722.
    EXPECT_EQ(run("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (4, '1.2,5')")[0].rfind(
                  "ERROR ORA-01722", 0),
              0u);
    // The setting is put back because the session is shared with the suite's other tests.
    ASSERT_EQ(s_session->exec("SELECT set_config('korva.nls_decimal', '.', false)"), "");
    // Ordering by numero puts NULL last, as PostgreSQL does in ascending order, so the row with
    // the date comes third.
    EXPECT_EQ(run("select numero, data, caracter from korva.clausula_in where chave = 3 order by "
                  "numero"),
              (std::vector<std::string>{"-12.25\tNULL\tNULL", "1.5\tNULL\tNULL",
                                        "NULL\t2026-12-15 00:00:00\tx"}));
}

TEST_F(PgTables, TextSortsAndComparesInByteOrder)
{
    // The database's collation is pt-BR ICU, but text columns carry the "C" collation, so the
    // order follows bytes.
    ASSERT_EQ(run("CREATE TABLE KORVA_GER.ORDEM (T VARCHAR2(10))"), std::vector<std::string>{});
    for (const char* v : {"b", "B", "a", "É", "Z", "e"})
        ASSERT_EQ(run(std::string("insert into korva_ger.ordem values ('") + v + "')"),
                  std::vector<std::string>{});
    // Capitals sort before lower case, and 'É', whose UTF-8 bytes start above every ASCII byte,
    // sorts last.
    EXPECT_EQ(run("select t from korva_ger.ordem order by t"),
              (std::vector<std::string>{"B", "Z", "a", "b", "e", "É"}));
    // Above 'Z' are a, b, e and É: four rows, with a as the least and É as the greatest.
    EXPECT_EQ(run("select min(t), max(t), count(*) from korva_ger.ordem where t > 'Z'"),
              (std::vector<std::string>{"a\tÉ\t4"}));
}

} // namespace
} // namespace korva::test
