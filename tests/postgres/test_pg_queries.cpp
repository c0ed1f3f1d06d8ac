// Oracle statements and their answers on PostgreSQL: the behaviours docs/server.md promises,
// including those PostgreSQL has differently ('' as NULL, || with NULL, 10/4, date arithmetic
// in days, decode matching NULL, byte-order text, result names in capitals).
#include "pg_session.h"

#include <gtest/gtest.h>

namespace korva::test {
namespace {

using Rows = std::vector<std::string>;

// Like PgTables, one session serves the whole suite, so ESCRITA and other writes persist across
// its tests.
class PgQueries : public ::testing::Test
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
        ASSERT_TRUE(s_session->ok()) << "the test database could not be prepared";
    }
    static PgSession* s_session;

    // One statement and its expected rows; an expected single line starting with ERROR is compared
    // as a prefix.
    struct Case
    {
        const char* sql;
        Rows rows; // or one "ERROR <code>..." line: the answer starts with it
    };
    // Runs each case with the same binds. An error case requires exactly one row that starts with
    // the expected text, so "ERROR 22012" accepts any message after the code. The ASSERT ends
    // check at the first wrong row count, skipping the remaining cases. Other cases compare all
    // rows exactly.
    static void check(std::initializer_list<Case> cases,
                      const std::map<std::string, std::string>& binds = {})
    {
        for (const Case& c : cases) {
            const Rows got = s_session->run(c.sql, binds);
            if (c.rows.size() == 1 && c.rows[0].rfind("ERROR", 0) == 0) {
                ASSERT_EQ(got.size(), 1u) << c.sql;
                EXPECT_EQ(got[0].rfind(c.rows[0], 0), 0u) << c.sql << "\n  got: " << got[0];
            } else {
                EXPECT_EQ(got, c.rows) << c.sql;
            }
        }
    }
};

PgSession* PgQueries::s_session = nullptr;

TEST_F(PgQueries, NumbersAreDecimalAndDivisionIsReal)
{
    // 10/4 is 2.5, not integer 2; 7/2*2 is exactly 7; mod(7, 0) is 7, as in Oracle. 1/0 keeps
    // PostgreSQL's SQLSTATE. sqrt(-1) and power(-8, 0.5) are refused by the runtime, so the
    // base-36 code comes back as ORA-01428.
    check({
        {"select 10/4, 7/2*2, 0.8 - (0.1 + 0.7), 9999999999*9999999999, -2 - -3 from dual",
         {"2.5\t7\t0\t99999999980000000001\t1"}},
        {"select count(*)/4, sum(1)/8 from dual", {"0.25\t0.125"}},
        {"select 2 + 3 * 4 - 10 / 5, (2 + 3) * 4 from dual", {"12\t20"}},
        {"select round(2.675, 2), round(-0.005, 2), trunc(2.679, 2), round(1234.5, -2), mod(7, 0), "
         "mod(-7, 3), power(2, 10), floor(-1.5), ceil(1.2), abs(-3), sign(-2) from dual",
         {"2.68\t-0.01\t2.67\t1200\t7\t-1\t1024\t-2\t2\t3\t-1"}},
        {"select null + null, 1 + null, -null from dual", {"NULL\tNULL\tNULL"}},
        {"select power(2, -22), power(1.5, 13), power(-0.1, 3) from dual",
         {"0.0000002384185791015625\t194.6195068359375\t-0.001"}},
        {"select 1/0 from dual", {"ERROR 22012"}},
        {"select sqrt(-1) from dual", {"ERROR ORA-01428"}},
        {"select power(-8, 0.5) from dual", {"ERROR ORA-01428"}},
    });
}

TEST_F(PgQueries, EmptyTextIsNullAndConcatenationSkipsIt)
{
    // '' is NULL, so length('') is NULL and '' never equals dummy. Concatenation skips NULL, but
    // NULL || NULL stays NULL. Numbers are written without a leading zero: 0.5 as .5 and -0.25 as
    // -.25.
    check({
        {"select nvl('', 'vazio'), length(''), 'a' || '' || 'b', substr('abc', 5) || 'x', "
         "nvl2('', 1, 2) from dual",
         {"vazio\tNULL\tab\tx\t2"}},
        {"select count(*) from dual where '' is null", {"1"}},
        {"select count(*) from dual where dummy = ''", {"0"}},
        {"select null || null, '' || '' from dual", {"NULL\tNULL"}},
        // || has the precedence of + and -; a number is written as Oracle writes it.
        {"select 5 - 1 || ' itens', 'v' || 1.5, 'n' || null || 0.5, 2 * 3 || '', -0.25 || '' "
         "from dual",
         {"4 itens\tv1.5\tn.5\t6\t-.25"}},
        {"select 'Data: ' || to_date('05/03/2026', 'DD/MM/YYYY') from dual", {"Data: 05/03/2026"}},
    });
}

TEST_F(PgQueries, ResultColumnsAreNamedAsOracleNamesThem)
{
    // headers is true, so the first row holds the column names. Unquoted aliases are in capitals
    // and quoted ones as written; unaliased expressions appear as their upper-case text without
    // spaces.
    EXPECT_EQ(s_session->run("select 1 abc, 2 \"Abc\", 3 as \"Código\", dummy, d.dummy, "
                             "count(*), nvl(dummy, 'x'), \"DUMMY\" from dual d group by dummy",
                             {}, true),
              (Rows{"ABC\tAbc\tCódigo\tDUMMY\tDUMMY\tCOUNT(*)\tNVL(DUMMY,'X')\tDUMMY",
                    "1\t2\t3\tX\tX\t1\tX\tX"}));
    // PostgreSQL keeps 63 bytes of a name: a long heading is cut there, between characters.
    const std::vector<std::string> cut = s_session->run(
        "select 'çççççççççççççççççççççççççççççççççççççççççççççççççç' from dual", {}, true);
    // A heading line plus one value line.
    ASSERT_EQ(cut.size(), 2u);
    // The heading is the quote (1 byte) plus 31 ç of 2 bytes each, 63 bytes in all; a 32nd ç would
    // reach 65 bytes, so it is dropped whole rather than split.
    EXPECT_EQ(cut[0], "'ççççççççççççççççççççççççççççççç");
    // An alias still names its column in ORDER BY, written either way.
    check({
        {"select dummy x, 2 y from dual union select 'A', 1 from dual order by x desc",
         {"X\t2", "A\t1"}},
        {"select dummy x, 2 y from dual union select 'A', 1 from dual order by \"Y\"",
         {"A\t1", "X\t2"}},
        {"select x from (select dummy x from dual) order by x", {"X"}},
        {"select \"Código\" from (select dummy \"Código\" from dual)", {"X"}},
        {"select \"USER\", \"DUMMY\" from (select dummy \"USER\", dummy from dual)", {"X\tX"}},
        {"select n, lag(n, 1, 0) over (order by n), ntile(2) over (order by n) from (select 1 n "
         "from dual union all select 2 from dual) order by n",
         {"1\t0\t1", "2\t1\t2"}},
        {"with t as (select 1 n from dual union all select 2 from dual) select n, n * 2 dobro "
         "from t order by dobro desc",
         {"2\t4", "1\t2"}},
    });
}

TEST_F(PgQueries, DatesCountInDays)
{
    // SYSDATE is the fixed 2026-12-15 10:29:30 that run supplies. sysdate - trunc(sysdate) is
    // (10*3600 + 29*60 + 30) / 86400 = 37770/86400 days, and 1/24 is one hour.
    check({
        {"select trunc(sysdate), sysdate + 1, sysdate - trunc(sysdate), 1 + trunc(sysdate), "
         "to_char(sysdate - 1/24, 'DD/MM/YYYY HH24:MI:SS') from dual",
         {"2026-12-15 00:00:00\t2026-12-16 10:29:30\t0.43715277777777777778\t2026-12-16 "
          "00:00:00\t15/12/2026 09:29:30"}},
        {"select to_date('2026-12-16', 'YYYY-MM-DD') - trunc(sysdate), trunc(sysdate, 'MM'), "
         "round(sysdate, 'YYYY'), trunc(sysdate, 'Q') from dual",
         {"1\t2026-12-01 00:00:00\t2027-01-01 00:00:00\t2026-10-01 00:00:00"}},
        {"select add_months(to_date('28/02/2025', 'DD/MM/YYYY'), 1), add_months(DATE "
         "'2026-01-31', 1), last_day(DATE '2024-02-10'), months_between(DATE '2026-03-31', "
         "DATE '2026-02-28') from dual",
         {"2025-03-31 00:00:00\t2026-02-28 00:00:00\t2024-02-29 00:00:00\t1"}},
        {"select count(*) from dual where trunc(sysdate) <= sysdate and trunc(sysdate) > sysdate "
         "- 1",
         {"1"}},
        {"select add_months(to_date('15/12/9999', 'DD/MM/YYYY'), 1) from dual",
         {"ERROR ORA-01841"}},
        {"select round(sysdate, 'XX') from dual", {"ERROR ORA-01898"}},
    });
}

TEST_F(PgQueries, FormatsReadAndWriteAsOracleDoes)
{
    // to_char(123,'00') has too few digits and gives ###. Without FM a sign position is kept,
    // hence ' 01' and ' 0.50'. Day and month names come back as Domingo, Março and Fevereiro.
    check({
        {"select '(' || to_char(1,'00') || ')', to_char(-1,'00'), to_char(123,'00'), "
         "to_char(1234.5,'FM9G999G990D00'), to_char(0.5,'0.00'), to_char(12,'999') from dual",
         {"( 01)\t-01\t###\t1,234.50\t 0.50\t  12"}},
        {"select to_char(10,'FM999.99'), to_char(1,'FM0.099'), to_char(0,'FM999.99'), "
         "to_char(0.5), to_char(12345678901234567890) from dual",
         {"10.\t1.0\t0.\t.5\t12345678901234567890"}},
        {"select to_char(to_date('05/03/2026 07:08:09', 'DD/MM/YYYY HH24:MI:SS'), "
         "'YYYY-MM-DD HH24:MI:SS'), to_char(to_date('05/03/26', 'DD/MM/RR'), 'DD \"de\" MON "
         "YYYY'), to_char(DATE '2026-03-01', 'fmDay, DD \"de\" Month') from dual",
         {"2026-03-05 07:08:09\t05 de MAR 2026\tDomingo, 1 de Março"}},
        {"select to_date('Fevereiro.16.2009', 'Month.DD.YYYY'), to_date('080321', 'YYMMDD'), "
         "to_number('12.5') + 1, to_date(20260315, 'YYYYMMDD') from dual",
         {"2009-02-16 00:00:00\t2008-03-21 00:00:00\t13.5\t2026-03-15 00:00:00"}},
        {"select to_date('30/02/2026', 'DD/MM/YYYY') from dual", {"ERROR ORA-01847"}},
        {"select to_date('01/13/2026', 'DD/MM/YYYY') from dual", {"ERROR ORA-01843"}},
        {"select to_date('aa/01/2026', 'DD/MM/YYYY') from dual", {"ERROR ORA-01858"}},
        {"select to_date('01/01/2026 10:00', 'DD/MM/YYYY') from dual", {"ERROR ORA-01830"}},
        {"select to_number('1,5') from dual", {"ERROR ORA-01722"}},
        {"select to_char(1, '9X9') from dual", {"ERROR ORA-01481"}},
    });
}

TEST_F(PgQueries, BuiltinsKeepOracleMeanings)
{
    // decode matches NULL to NULL, unlike =. A substr start before the string gives NULL, and
    // fractional arguments are truncated, so substr('abc', 1.9, 2.9) reads as substr('abc', 1, 2).
    // greatest and least are NULL when any argument is NULL.
    check({
        {"select decode(null, null, 'nulo', 'outro'), decode(2, 1, 'um', 2, 'dois'), "
         "decode(3, 1, 'um', 'outro'), decode(dummy, 'X', 1, 0), decode(dummy, null, 1) from dual",
         {"nulo\tdois\toutro\t1\tNULL"}},
        {"select upper('ação'), lower('ÉÇA'), initcap('joão DA silva-2x'), length('ção'), "
         "substr('abcdef', -3, 2), substr('abc', 0, 2), instr('banana', 'an', 1, 2), "
         "instr('banana', 'a', -1) from dual",
         {"AÇÃO\téça\tJoão Da Silva-2x\t3\tde\tab\t4\t6"}},
        {"select substr('abc', -5), substr('abc', 2, 0), substr(12345, 2, 3), substr('abc', 1.9, "
         "2.9), substr('abc', null), nvl(substr('abc', 4), 'nulo') from dual",
         {"NULL\tNULL\t234\tab\tNULL\tnulo"}},
        {"select lpad('7', 3, '0'), lpad(7, 3, '0'), rpad('ab', 1), trim('  x  '), "
         "ltrim('xxy', 'x'), replace('abc', 'b'), replace('abc', null, 'z'), chr(65) || "
         "ascii('a') from dual",
         {"007\t007\ta\tx\ty\tac\tabc\tA97"}},
        {"select greatest(1, 3, 2), least('b', 'a'), greatest(1, null), least(4, 3, 2, 1), "
         "greatest(1, 2, 3, null) from dual",
         {"3\ta\tNULL\t1\tNULL"}},
        {"select count(nvl2(logotipo, 1, null)), nvl2(max(razao_social), 'x', 'vazio') from "
         "korva_fis.empresa",
         {"0\tvazio"}},
        {"select lpad('7') from dual", {"ERROR ORA-06553: PLS-306"}},
        {"select user, count(*) from dual where sysdate = SYSDATE", {"KORVA\t1"}},
        {"select count(*) from dual where 12 like '1%' and sysdate like '15/12/%' and 0.5 not "
         "like '0%' and upper(dummy) like 'X'",
         {"1"}},
        {"select 1 from dual union select 2 from dual minus select 2 from dual", {"1"}},
        {"select case when dummy < 'a' then 'bytes' end, max(dummy || 'a'), min(lower(dummy) || "
         "'É') from dual group by dummy order by lower(dummy) || 'x'",
         {"bytes\tXa\txÉ"}},
    });
}

TEST_F(PgQueries, RefusedFeaturesKeepTheirCodes)
{
    // Features that are not translated are refused with Oracle codes; a bind named korva_user is
    // refused with ORA-01745.
    check({
        {"select rownum from dual", {"ERROR ORA-03001: unimplemented feature: ROWNUM"}},
        {"select 1 from dual a, dual b where a.dummy = b.dummy(+)", {"ERROR ORA-03001"}},
        {"select 1 from dual connect by level < 3", {"ERROR ORA-03001"}},
        {"DECLARE x NUMBER; BEGIN NULL; END;", {"ERROR ORA-06550"}},
        {"select :korva_user from dual", {"ERROR ORA-01745"}},
    });
}

TEST_F(PgQueries, BindsAndStatementsThatWrite)
{
    // Binds: a is 41, b is y, c is empty (so NULL) and x is 1.5. The writes build on each other:
    // row 1 gets 41/4 = 10.25 and SYSDATE, and row 2 gets 0 + 0.005, rounded to 0.01. The DELETE
    // removes codigo 41 - 40 = 1, leaving one row.
    check(
        {
            {"select :a + 1, :b || 'x', :c from dual", {"42\tyx\tNULL"}},
            // A bind next to a whole literal is read as a number with a fraction.
            {"select nvl(:x, 0), greatest(:x, 1), decode(:x, 0, 'zero', 'outro') from dual "
             "where :x > 0 and :x + 1 > 2",
             {"1.5\t1.5\toutro"}},
            {"select 1, 'b' from dual union all select 2, 'a' from dual order by 2",
             {"2\ta", "1\tb"}},
            {"CREATE TABLE KORVA_GER.ESCRITA (CODIGO NUMBER(4) PRIMARY KEY, VALOR NUMBER(15,2), "
             "NOME VARCHAR2(20), QUANDO DATE)",
             {}},
            {"BEGIN INSERT INTO KORVA_GER.ESCRITA VALUES (1, :a / 4, 'um', sysdate); "
             "INSERT INTO KORVA_GER.ESCRITA (CODIGO, NOME) SELECT 2, 'dois' FROM DUAL; END;",
             {}},
            {"UPDATE KORVA_GER.ESCRITA e SET e.valor = nvl(e.valor, 0) + 0.005 WHERE e.codigo = 2",
             {}},
            {"select codigo, valor, nome, quando from korva_ger.escrita order by 1",
             {"1\t10.25\tum\t2026-12-15 10:29:30", "2\t0.01\tdois\tNULL"}},
            {"DELETE korva_ger.escrita WHERE codigo = :a - 40", {}},
            {"select count(*) from korva_ger.escrita", {"1"}},
        },
        {{"a", "41"}, {"b", "y"}, {"c", ""}, {"x", "1.5"}});
}

} // namespace
} // namespace korva::test
