// Every server function on PostgreSQL answers as on the embedded server over the demo data: the
// finance rules called for every key the demo holds (and one it lacks, and NULL) at dates around
// the demo's period, through the C API on the embedded server and libpq on PostgreSQL, compared
// as decimals; the foundation routines by their session effects and their Oracle errors.
#include "demo_pair.h"

#include <regex>

using namespace korva::test;

namespace {

std::unique_ptr<DemoPair> demo;

class PgFunctions : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { demo = std::make_unique<DemoPair>(); }
    static void TearDownTestSuite() { demo.reset(); }
};

// {0}, {1}, ... the key's columns; {d} the date.
std::string filled(std::string call, const std::vector<std::string>& key, const std::string& date)
{
    for (size_t i = 0; i < key.size(); ++i)
        call = std::regex_replace(call, std::regex("\\{" + std::to_string(i) + "\\}"), key[i]);
    return std::regex_replace(call, std::regex("\\{d\\}"), date);
}

// The ORA code of a PostgreSQL error raised by korva_rt.raise_ora: SQLSTATE 'K' and the code in
// base 36.
int oraCode(const std::string& sqlstate)
{
    if (sqlstate.size() != 5 || sqlstate[0] != 'K')
        return -1;
    return static_cast<int>(std::stol(sqlstate.substr(1), nullptr, 36));
}

// What the embedded server answers: the value's text or "ORA-nnnnn".
std::string embedded(korva_db* db, const std::string& sql)
{
    try {
        const std::string value = scalar(db, sql);
        return value == "<no row>" ? "" : decimalText(value); // a block: no row
    } catch (const std::runtime_error& e) {
        return std::string(e.what()).substr(0, 9);
    }
}

std::string postgres(PgSession& pg, const std::string& sql)
{
    const Rows r = pg.query(sql);
    if (!r.empty() && r[0].size() == 3 && r[0][0] == "ERROR") {
        const int code = oraCode(r[0][1]);
        if (code < 0)
            return "PG " + r[0][1] + " " + r[0][2];
        char ora[16];
        std::snprintf(ora, sizeof ora, "ORA-%05d", code);
        return ora;
    }
    return decimalText(r.empty() || r[0].empty() ? "<no row>" : r[0][0]);
}

} // namespace

TEST_F(PgFunctions, FinanceRulesAnswerAlikeForEveryKeyOfTheDemo)
{
    const struct
    {
        const char* oracle;   // on the embedded server, from dual
        const char* postgres; // the same call on PostgreSQL
        const char* keys;     // Oracle-dialect query of the keys to try
    } rules[] = {
        {"KORVA_FIN.SALDO_ANTERIOR({0}, {d})", "korva_fin.saldo_anterior({0}, {d})",
         "select sequencial_conta_corrente from korva_fin.conta_corrente"},
        {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO({0}, {d})",
         "korva_fin.pkg_titulo_receber__valor_aberto({0}, {d})",
         "select sequencial_titulo_receber from korva_fin.titulo_receber"},
        {"KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO({0}, {d})",
         "korva_fin.pkg_titulo_pagar__valor_aberto({0}, {d})",
         "select sequencial_titulo_pagar from korva_fin.titulo_pagar"},
        {"KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO({0}, {1}, {d})",
         "korva_mat.estoque_atual_almoxarifado({0}, {1}, {d})",
         "select codigo_material, codigo_almoxarifado from korva_mat.estoque union "
         "select codigo_material, codigo_almoxarifado from korva_mat.movimento_estoque"},
        {"KORVA_MAT.CUSTO_MEDIO({0}, {d}, {1})", "korva_mat.custo_medio({0}, {d}, {1})",
         "select codigo_material, codigo_empresa from korva_mat.custo_material union "
         "select codigo_material, 2 from korva_mat.material"},
        {"KORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_SALDO({0}, 'D')",
         "korva_ven.pkg_boletim_ocorrencia_dev__valor_saldo({0}, 'D')",
         "select id_boletim_ocorrencia_dev from korva_ven.boletim_ocorrencia_dev"},
        {"KORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_SALDO({0}, 'C')",
         "korva_ven.pkg_boletim_ocorrencia_dev__valor_saldo({0}, 'C')",
         "select id_boletim_ocorrencia_dev from korva_ven.boletim_ocorrencia_dev"},
        {"KORVA_FIN.VALOR_INDICE({0}, {d})", "korva_fin.valor_indice({0}, {d})",
         "select codigo_indice from korva_fin.indice union "
         "select moeda_nacional from korva.config_korva"},
        {"KORVA_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento({0}, {d})",
         "korva_fin.pkg_titulo_pagar__valorcompensacaoadiantamento({0}, {d})",
         "select sequencial_titulo_pagar from korva_fin.titulo_pagar"},
        {"KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO({0}, {d})",
         "korva_fin.pkg_adiantamento_fornecedor__valor_ressarcimento({0}, {d})",
         "select id_adiantamento_fornecedor from korva_fin.adiantamento_fornecedor"},
    };
    const char* dates[] = {"2024-12-31", "2025-01-01", "2025-03-31", "2025-06-30", "2025-07-15"};
    korva_db* db = openDb(demo->file);
    PgSession pg(demo->pg.conninfo());
    // Statements through the C API read the rules as sub-selects, not as function calls.
    korva_db* viaApi = openDb(demo->pg.conninfo());
    int answered = 0;
    for (const auto& rule : rules) {
        Rows keys = rows(db, rule.keys);
        ASSERT_FALSE(keys.empty()) << "the demo holds no key for " << rule.oracle;
        keys.push_back(std::vector<std::string>(keys[0].size(), "987654")); // no such key
        keys.push_back(std::vector<std::string>(keys[0].size(), "NULL"));
        for (const auto& key : keys) {
            for (const char* date : dates) {
                const bool nullDate = key[0] == "NULL";
                const std::string o = filled(
                    rule.oracle, key, nullDate ? "NULL" : "DATE '" + std::string(date) + "'");
                const std::string p =
                    filled(rule.postgres, key,
                           nullDate ? "NULL" : "timestamp '" + std::string(date) + "'");
                const std::string want = embedded(db, "select " + o + " from dual");
                EXPECT_EQ(postgres(pg, "select " + p), want) << o;
                EXPECT_EQ(embedded(viaApi, "select " + o + " from dual"), want)
                    << o << " read as a sub-select of its rule";
                answered += want != "NULL";
            }
        }
    }
    EXPECT_GT(answered, 100) << "too few calls had an answer to compare";
    korva_close(viaApi);
    korva_close(db);
}

// A rule read inside a statement: its arguments are the statement's columns, whatever the
// names inside the rule (its aliases T and R, its column SEQUENCIAL_TITULO_RECEBER). Where a
// level asks it for its own rows' keys at one date, PostgreSQL answers from the rule's answer
// for every key (joined once); elsewhere (an unqualified key, a key that is not a column, a
// call outside the aggregates of a grouped level) from the rule itself. Every shape answers
// as the embedded server does, at dates before, inside and after the demo's movements.
TEST_F(PgFunctions, RulesReadInsideStatementsAnswerAsOnTheEmbeddedServer)
{
    korva_db* db = openDb(demo->file);
    PgSession admin(demo->pg.conninfo());
    const std::string database = admin.scalar("select current_database()");
    // The demo is small enough for the planner to read most rules row by row: each way is
    // held to the embedded server in turn (korva.answer_sets), then the planner's own choice.
    for (const char* answerSets : {"always", "never", ""}) {
        admin.query("ALTER DATABASE \"" + database + "\" " +
                    (*answerSets ? std::string("SET korva.answer_sets = '") + answerSets + "'"
                                 : std::string("RESET korva.answer_sets")));
        korva_db* pg = openDb(demo->pg.conninfo());
        // Days on which the rules' movements happen, where "on or before" and "after" part.
        std::vector<std::string> dates = {"2024-12-31", "2025-03-31", "2025-07-15"};
        for (const char* day :
             {"select to_char(max(data), 'YYYY-MM-DD') from korva_mat.movimento_estoque",
              "select to_char(min(data), 'YYYY-MM-DD') from korva_mat.custo_material",
              "select to_char(max(data), 'YYYY-MM-DD') from korva_fin.transacao_titulo_pagar",
              "select to_char(min(data), 'YYYY-MM-DD') from korva_fin.recebimento_titulo"})
            dates.push_back(scalar(db, day));
        for (const std::string& date : dates) {
            for (
                const char* shape : {
                    "select t.sequencial_titulo_receber, KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                    "t.sequencial_titulo_receber, {d}) from korva_fin.titulo_receber t order by 1",
                    "select tp.sequencial_titulo_pagar, KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO("
                    "tp.sequencial_titulo_pagar, {d}) aberto from korva_fin.titulo_pagar tp "
                    "order by 1",
                    "select e.codigo_material, e.codigo_almoxarifado, "
                    "KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(e.codigo_material, "
                    "e.codigo_almoxarifado, "
                    "{d}) * KORVA_MAT.CUSTO_MEDIO(e.codigo_material, {d}, a.codigo_empresa) "
                    "from korva_mat.estoque e join korva_mat.almoxarifado a "
                    "on a.codigo_almoxarifado = e.codigo_almoxarifado order by 1, 2",
                    // Keys that only the movements know, and a company without costs.
                    "select m.codigo_material, m.codigo_almoxarifado, "
                    "KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(m.codigo_material, "
                    "m.codigo_almoxarifado, "
                    "{d}), KORVA_MAT.CUSTO_MEDIO(m.codigo_material, {d}, m.codigo_almoxarifado) "
                    "from korva_mat.movimento_estoque m order by 1, 2, 3, 4",
                    "select "
                    "sum(KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(sequencial_titulo_receber, "
                    "{d})), count(*) from korva_fin.titulo_receber r "
                    "where KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(r.sequencial_titulo_receber, "
                    "{d}) > 0",
                    // Items listed with commas; a grouped level, inside and outside its aggregates.
                    "select t.codigo_cliente, sum(KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                    "t.sequencial_titulo_receber, {d})) from korva_fin.titulo_receber t, "
                    "korva_fin.especie_titulo et where et.sequencial_especie_titulo = "
                    "t.sequencial_especie_titulo group by t.codigo_cliente order by 1",
                    "select t.sequencial_titulo_receber, KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                    "t.sequencial_titulo_receber, {d}) from korva_fin.titulo_receber t "
                    "group by t.sequencial_titulo_receber order by 1",
                    // A WITH list whose second member reads a rule.
                    "with x as (select tr.sequencial_titulo_receber k from "
                    "korva_fin.titulo_receber "
                    "tr), y as (select x.k, KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(x.k, {d}) v "
                    "from x) select y.k, y.v from y order by 1",
                    // A sub-select in FROM, and a call in another rule's argument.
                    "select x.k, x.v from (select tr.sequencial_titulo_receber k, "
                    "KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(tr.sequencial_titulo_receber, {d}) "
                    "v "
                    "from korva_fin.titulo_receber tr) x where x.v <> 0 order by 1",
                    "select KORVA_FIN.VALOR_INDICE(nvl(KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO("
                    "max(tp.sequencial_titulo_pagar), {d}), 0), {d}) from korva_fin.titulo_pagar "
                    "tp",
                }) {
                const std::string sql =
                    std::regex_replace(shape, std::regex("\\{d\\}"), "DATE '" + date + "'");
                const Rows want = rows(db, sql);
                EXPECT_FALSE(want.empty()) << sql;
                EXPECT_EQ(rows(pg, sql), want) << answerSets << ": " << sql;
            }
        }
        korva_close(pg);
    }
    korva_close(db);
}

TEST_F(PgFunctions, FoundationRoutinesAnswerAlike)
{
    PgSession pg(demo->pg.conninfo());
    // Per user, as each server knows it: the session's user on the embedded server, the
    // korva.user setting on PostgreSQL.
    for (const char* user : {"KORVA", "DEMO", "INATIVO", "NOBODY"}) {
        korva_db* db = openDb(demo->file, user);
        pg.query(std::string("SELECT set_config('korva.user', '") + user + "', false)");
        for (const char* company : {"1", "2", "3", "7", "NULL"}) {
            EXPECT_EQ(postgres(pg, std::string("select korva.permissao_empresa(") + company + ")"),
                      embedded(db, std::string("select korva.permissao_empresa(") + company +
                                       ") from dual"))
                << user << " " << company;
        }
        korva_close(db);
    }
    korva_db* db = openDb(demo->file);
    for (const char* raw :
         {"ORA-01476: divisor is equal to zero", "ORA-01031: insufficient privileges",
          "'4,8' não é um valor inteiro válido", "o valor 'a''b' não é um valor inteiro válido",
          "'x' is not a valid date", "nothing the patterns know", "'", ""}) {
        std::string quoted;
        for (const char* c = raw; *c; ++c)
            quoted += *c == '\'' ? std::string("''") : std::string(1, *c);
        const std::string want =
            embedded(db, "select korva.pkg_erro.mensagem_erro('" + quoted + "') from dual");
        const std::string arg = *raw ? "'" + quoted + "'" : std::string("NULL");
        EXPECT_EQ(postgres(pg, "select korva.pkg_erro__mensagem_erro(" + arg + ")"), want) << raw;
    }
    // The company: NULL until set, refused as NULL, truncated as the embedded server keeps it.
    const struct
    {
        const char* oracle;
        const char* postgres;
    } session[] = {
        {"select korva.pkg_korva.get_empresa from dual", "select korva.pkg_korva__get_empresa()"},
        {"begin korva.pkg_korva.set_empresa(2.7); end;",
         "select korva.pkg_korva__set_empresa(2.7)"},
        {"select korva.pkg_korva.get_empresa from dual", "select korva.pkg_korva__get_empresa()"},
        {"begin korva.pkg_korva.set_empresa(null); end;",
         "select korva.pkg_korva__set_empresa(NULL)"},
        {"select korva.pkg_korva.get_empresa from dual", "select korva.pkg_korva__get_empresa()"},
    };
    for (const auto& step : session)
        EXPECT_EQ(postgres(pg, step.postgres), embedded(db, step.oracle)) << step.oracle;
    EXPECT_EQ(postgres(pg, "select korva.set_nls_parameters()"), "");
    EXPECT_EQ(pg.scalar("select current_setting('korva.nls_decimal') || "
                        "current_setting('korva.nls_group') || "
                        "current_setting('korva.nls_date_format')"),
              ",.DD/MM/YYYY");
    korva_close(db);
}

// The posting lots: the same failure, and the same inconsistencies noted. PostgreSQL undoes the
// failing statement, so the rows travel in the error's detail for the connection to write back;
// here the test writes them back as the connection does.
TEST_F(PgFunctions, PostingLotsFailAlikeAndCarryTheirInconsistencies)
{
    PgSession pg(demo->pg.conninfo());
    for (const char* table :
         {"korva_fis__inconsistencia_pendente", "korva_fis__inconsistencia_contabilizacao"})
        pg.query(std::string("CREATE TEMP TABLE ") + table +
                 " (codigo_empresa numeric(4), data timestamp(0), chave varchar(60), especie "
                 "varchar(10), documento varchar(30), descricao_erro varchar(4000))");
    korva_db* db = openDb(demo->file);
    const std::string pending = "select especie, documento, to_char(data, 'YYYY-MM-DD'), "
                                "length(descricao_erro) from korva_fis.inconsistencia_pendente "
                                "order by data, especie, chave";
    const std::string pgPending = "select especie, documento, to_char(data, 'YYYY-MM-DD'), "
                                  "length(descricao_erro) from pg_temp."
                                  "korva_fis__inconsistencia_pendente order by data, especie "
                                  "collate \"C\", chave collate \"C\"";

    std::string oracleError;
    try {
        exec(db, "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_LOTE(1); END;");
    } catch (const std::runtime_error& e) {
        oracleError = e.what();
    }
    PGresult* r =
        PQexec(pg.handle(), "select korva_fis.pkg_inconsistencia_contabil__contabiliza_lote(1)");
    ASSERT_EQ(PQresultStatus(r), PGRES_FATAL_ERROR);
    EXPECT_EQ(oraCode(PQresultErrorField(r, PG_DIAG_SQLSTATE)), 20100);
    EXPECT_EQ("ORA-20100: " + std::string(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)),
              oracleError);
    const std::string detail = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL);
    PQclear(r);
    EXPECT_EQ(pg.query(pgPending).size(), 0u) << "the failed statement wrote nothing";
    const std::string prefix = "korva_fis__inconsistencia_pendente ";
    ASSERT_EQ(detail.rfind(prefix, 0), 0u) << detail;
    const char* json = detail.c_str() + prefix.size();
    r = PQexecParams(pg.handle(),
                     "INSERT INTO pg_temp.korva_fis__inconsistencia_pendente SELECT * FROM "
                     "json_populate_recordset(NULL::pg_temp.korva_fis__inconsistencia_pendente, "
                     "$1::json)",
                     1, nullptr, &json, nullptr, nullptr, 0);
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(pg.handle());
    PQclear(r);
    const Rows want = rows(db, pending);
    ASSERT_EQ(want.size(), 3u);
    EXPECT_EQ(pg.query(pgPending), want);

    // Recorded, forgotten, then a lot that posts and a lot number that is missing.
    exec(db, "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
    pg.query("select korva_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
    EXPECT_EQ(pg.scalar("select count(*) from pg_temp.korva_fis__inconsistencia_contabilizacao"),
              scalar(db, "select count(*) from korva_fis.inconsistencia_contabilizacao"));
    exec(db, "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;");
    pg.query("select korva_fis.pkg_inconsistencia_contabil__zera_inconsistencia()");
    EXPECT_EQ(pg.query(pgPending).size(), 0u);
    EXPECT_EQ(postgres(pg, "select korva_fis.pkg_inconsistencia_contabil__contabiliza_lote(2)"),
              "");
    EXPECT_EQ(pg.query(pgPending).size(), 0u);
    EXPECT_EQ(postgres(pg, "select korva_fis.pkg_inconsistencia_contabil__contabiliza_lote(NULL)"),
              embedded(db, "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_LOTE(NULL); "
                           "END;"));

    r = PQexec(pg.handle(), "select korva_fis.pkg_inconsistencia_contabil__contabiliza_online(1, "
                            "'K-1', 'NFE', '000999', 'sem conta')");
    EXPECT_EQ(oraCode(PQresultErrorField(r, PG_DIAG_SQLSTATE)), 20100);
    EXPECT_NE(std::string(PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL)).find("\"sem conta\""),
              std::string::npos);
    PQclear(r);
    korva_close(db);
}

// A report reads one snapshot while other sessions write: a function called by a statement must
// see that statement's snapshot, not a newer one (PostgreSQL gives a VOLATILE function a new
// snapshot for each of its own statements). A cursor has read part of its rows when another
// session settles the title it reads last.
TEST_F(PgFunctions, ReadingFunctionsSeeTheCallingStatementsSnapshot)
{
    PgSession reader(demo->pg.conninfo());
    PgSession writer(demo->pg.conninfo());
    const std::string last =
        reader.scalar("select max(sequencial_titulo_receber) from korva_fin.titulo_receber");
    const std::string before = reader.scalar("select korva_fin.pkg_titulo_receber__valor_aberto(" +
                                             last + ", '2025-12-31')");
    reader.query("BEGIN");
    reader.query("DECLARE c NO SCROLL CURSOR FOR SELECT sequencial_titulo_receber,"
                 " korva_fin.pkg_titulo_receber__valor_aberto(sequencial_titulo_receber,"
                 " '2025-12-31') FROM korva_fin.titulo_receber ORDER BY 1");
    ASSERT_EQ(reader.query("FETCH 1 FROM c").size(), 1u);
    ASSERT_EQ(writer.query("INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo,"
                           " sequencial_titulo_receber, data, valor) VALUES (987654, " +
                           last + ", '2025-02-01', 0.01)"),
              Rows{});
    const Rows rest = reader.query("FETCH ALL FROM c");
    reader.query("COMMIT");
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.back()[0], last);
    EXPECT_EQ(rest.back()[1], before)
        << "the function read a row committed after its statement began";
    EXPECT_NE(reader.scalar("select korva_fin.pkg_titulo_receber__valor_aberto(" + last +
                            ", '2025-12-31')"),
              before);
    writer.query("DELETE FROM korva_fin.recebimento_titulo WHERE id_recebimento_titulo = 987654");
}
