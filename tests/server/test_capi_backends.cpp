// The C API answers the same on both backends: one table of statements run on a demo database
// file and on the same demo created on PostgreSQL, compared value by value (type, text, double)
// and error by error (the ORA code).
#include "../support/pg_test_database.h"
#include "test_support.h"

#include <cmath>
#include <sstream>

using namespace korva::test;

namespace {

struct Bind
{
    const char* name;
    double value; // NaN: bind the text instead
    const char* text = nullptr;
};

// Every column of every row as "type|text|double", the column names and declared types first;
// or the error's ORA code.
std::vector<std::string> answer(korva_db* db, const std::string& sql,
                                const std::vector<Bind>& binds)
{
    korva_stmt* st = nullptr;
    if (korva_prepare(db, sql.c_str(), &st) != KORVA_OK)
        return {std::string(korva_errmsg(db)).substr(0, getenv("KORVA_FULL_ERRORS") ? 400 : 9)};
    for (const Bind& b : binds) {
        if (b.text)
            korva_bind_text(st, b.name, b.text, -1);
        else
            korva_bind_double(st, b.name, b.value);
    }
    std::vector<std::string> out;
    std::string header;
    for (int c = 0; c < korva_column_count(st); ++c)
        header += std::string(korva_column_name(st, c)) + ":" +
                  std::to_string(korva_column_decltype(st, c)) + " ";
    out.push_back(header);
    int rc;
    std::vector<korva_value> values(static_cast<size_t>(korva_column_count(st)));
    while ((rc = korva_step(st)) == KORVA_ROW) {
        // The row read at once gives what the column readers give one by one.
        EXPECT_EQ(korva_row_values(st, values.data(), korva_column_count(st)),
                  korva_column_count(st));
        std::vector<std::string> bytes;
        for (const korva_value& v : values)
            bytes.emplace_back(v.data ? std::string(static_cast<const char*>(v.data), v.bytes) : "");
        for (int c = 0; c < korva_column_count(st); ++c) {
            const korva_value& v = values[static_cast<size_t>(c)];
            EXPECT_EQ(v.type, korva_column_type(st, c)) << sql << " column " << c;
            if (v.type == KORVA_INTEGER)
                EXPECT_EQ(v.integer, korva_column_int64(st, c)) << sql;
            else if (v.type == KORVA_NUMBER || v.type == KORVA_DATETIME)
                EXPECT_EQ(v.number, korva_column_double(st, c)) << sql;
            else if (v.type == KORVA_TEXT)
                EXPECT_EQ(bytes[static_cast<size_t>(c)], korva_column_text(st, c)) << sql;
        }
        std::ostringstream row;
        for (int c = 0; c < korva_column_count(st); ++c) {
            // The type first: reading a value as text may change what SQLite reports after. A
            // whole number is an integer or a number as each engine keeps it (SQLite keeps 1.5 +
            // 1.5 as the real 3, PostgreSQL's numeric 3.0 is whole): the text and double agree.
            const int type = korva_column_type(st, c);
            if (type == KORVA_INTEGER || type == KORVA_NUMBER)
                row << "number|";
            else
                row << type << '|';
            const char* t = korva_column_text(st, c);
            row << (t ? t : "NULL") << '|' << korva_column_double(st, c) << ' ';
        }
        out.push_back(row.str());
    }
    if (rc != KORVA_DONE)
        out.push_back(std::string(korva_errmsg(db)).substr(0, 9));
    korva_finalize(st);
    return out;
}

class BothBackends : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = openDb(createDemo(dir));
        setenv("KORVA_ROLE_PASSWORD", kRolePassword, 1);
        char err[512] = "";
        ASSERT_TRUE(pgDatabase.ok());
        ASSERT_EQ(korva_create_database(pgDatabase.conninfo().c_str(), 1, 0, err, sizeof err),
                  KORVA_OK)
            << err;
        pg = openDb(pgDatabase.conninfo());
        for (korva_db* db : {file, pg})
            korva_set_sysdate(db, 46371.75); // 2026-12-15 18:00
    }
    void TearDown() override
    {
        korva_close(file);
        korva_close(pg);
    }

    TempDir dir;
    PgTestDatabase pgDatabase;
    korva_db* file = nullptr;
    korva_db* pg = nullptr;
};

} // namespace

TEST_F(BothBackends, TheSameStatementsGiveTheSameValuesAndErrors)
{
    const double nan = std::nan("");
    struct Case
    {
        const char* sql;
        std::vector<Bind> binds;
    };
    const Case cases[] = {
        {"select codigo_empresa, razao_social nome, 1.5 valor, logotipo \"Logo\" from "
         "korva_fis.empresa order by 1",
         {}},
        {"select * from korva_mat.almoxarifado where codigo_almoxarifado = 1", {}},
        {"select a.*, 1 \"um\" from korva_mat.almoxarifado a where codigo_almoxarifado = 1", {}},
        {"select :Valor + :VALOR a, :valor * 10 b, :1 c from dual",
         {{"valor", 1.5}, {"1", nan, "um"}}},
        {"select :n / 2 a, :n + 0.25 b, :f * 2 c, :n || 'x' d from dual", {{"n", 5}, {"f", 2.5}}},
        {"select 0.1 + 0.2 s, 10 / 4 q, 0.8 - (0.1 + 0.7) z, round(2.675, 2) r from dual", {}},
        {"select nvl(:t, 'vazio') a, '' b, 'a' || null || 'b' c from dual", {{"t", nan, ""}}},
        {"select sysdate d, trunc(sysdate) t, sysdate - 0.5 - sysdate n, to_char(sysdate, "
         "'DD/MM/YYYY HH24:MI') f, user u from dual",
         {}},
        {"select count(*) n, sum(valor) s, min(data_emissao) d from korva_fin.titulo_receber", {}},
        {"select codigo_almoxarifado, nome from korva_mat.almoxarifado where codigo_empresa = :e "
         "order by nome",
         {{"e", 1}}},
        // A bind read as a number and as a text, in a statement and in a block.
        {"select :t + 1 a, 'L-' || :t b from dual", {{"t", 5}}},
        {"INSERT INTO KORVA.CLAUSULA_IN (CHAVE, CARACTER) SELECT :c, 'L-' || :c FROM DUAL",
         {{"c", 3}}},
        {"BEGIN INSERT INTO KORVA.CLAUSULA_IN (CHAVE, CARACTER) SELECT :c, 'L-' || :c FROM DUAL; "
         "END;",
         {{"c", 4}}},
        {"select chave, caracter from korva.clausula_in where chave > 2 order by 1", {}},
        {"select * from korva_fis.nada", {}},
        {"select nada from korva.dual", {}},
        {"select 1 / (codigo_empresa - 1) from korva_fis.empresa order by codigo_empresa", {}},
        {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'x')", {}},
        {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (77)", {}},
        {"INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES "
         "(1234567, 'x', 1)",
         {}},
        // Texts where a number or a date goes convert by the session's national settings.
        {"BEGIN KORVA.SET_NLS_PARAMETERS; END;", {}},
        {"INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, :n)", {{"n", nan, "1,5"}}},
        {"INSERT INTO KORVA.CLAUSULA_IN (CHAVE, DATA) VALUES (5, :d)", {{"d", nan, "15/12/2026"}}},
        {"INSERT INTO KORVA.CLAUSULA_IN (CHAVE, DATA) VALUES (5, :d)",
         {{"d", nan, "16/12/2026 18:30:00"}}},
        {"select numero, data from korva.clausula_in where chave = 5 order by data, numero", {}},
        {"INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (6, :n)", {{"n", nan, "1.5"}}},
        {"INSERT INTO KORVA.CLAUSULA_IN (CHAVE, DATA) VALUES (6, :d)", {{"d", nan, "2026-12-15"}}},
    };
    for (const Case& c : cases) {
        const auto onFile = answer(file, c.sql, c.binds);
        EXPECT_EQ(answer(pg, c.sql, c.binds), onFile) << c.sql;
    }
}

TEST_F(BothBackends, BlocksChangesAndSessionStateAgree)
{
    for (korva_db* db : {file, pg}) {
        SCOPED_TRACE(db == pg ? "PostgreSQL" : "file");
        exec(db, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); INSERT INTO KORVA.CLAUSULA_IN (CHAVE, "
                 "NUMERO) VALUES (1, 4); INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, "
                 "8); END;");
        EXPECT_EQ(korva_changes(db), 1);
        exec(db, "UPDATE KORVA.CLAUSULA_IN SET NUMERO = NUMERO + 1 WHERE CHAVE = 1");
        EXPECT_EQ(korva_changes(db), 2);
        EXPECT_EQ(scalar(db, "select KORVA.PKG_KORVA.GET_EMPRESA e from dual"), "2");
        EXPECT_EQ(scalar(db, "select sum(numero) from korva.clausula_in"), "14");
        // A failing block leaves nothing of itself.
        EXPECT_THROW(exec(db, "BEGIN INSERT INTO KORVA.CLAUSULA_IN (CHAVE) VALUES (2); INSERT "
                              "INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, "
                              "'x'); END;"),
                     std::runtime_error);
        EXPECT_EQ(scalar(db, "select count(*) from korva.clausula_in where chave = 2"), "0");
        exec(db, std::string("SET ROLE KORVA_USER IDENTIFIED BY \"") + kRolePassword + "\"");
        EXPECT_EQ(scalar(db, "select role from session_roles"), "KORVA_USER");
    }
}
