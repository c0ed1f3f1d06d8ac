// The finance functions answer a call site that runs over a whole table in bulk (after some
// thousands of calls in one execution). These cases hold both paths to the rule written in SQL:
// thousands of titles and stock records with settlements on both sides of the date, and every
// row's answer compared with the rule's.
#include "query_fixture.h"

#include <korva/dbi.h>

using korva::test::day2025;
using korva::test::QueryFixture;

namespace {

constexpr int kRows = 6000;

// Runs one statement once per row with the given numbers bound by position name p0, p1, ...
void insertRows(korva_db* db, const char* sql, int rows,
                const std::function<std::vector<double>(int)>& values)
{
    korva_stmt* st = nullptr;
    ASSERT_EQ(korva_prepare(db, sql, &st), KORVA_OK) << korva_errmsg(db);
    for (int i = 0; i < rows; ++i) {
        const std::vector<double> v = values(i);
        for (size_t p = 0; p < v.size(); ++p)
            korva_bind_double(st, ("p" + std::to_string(p)).c_str(), v[p]);
        ASSERT_EQ(korva_step(st), KORVA_DONE) << korva_errmsg(db);
        korva_reset(st);
    }
    korva_finalize(st);
}

// Runs a statement that counts the rows whose function answer differs from the rule, with the
// date bound as :d; the count must be 0. Each statement reads the answer once: every mention of
// a function in a statement is a call site of its own, with its own bulk answers, so a second
// mention in the comparison would check another site's answer.
void expectNoRowAgainstTheRule(korva_db* db, const char* sql, double date)
{
    SCOPED_TRACE(sql);
    korva_stmt* st = nullptr;
    ASSERT_EQ(korva_prepare(db, sql, &st), KORVA_OK) << korva_errmsg(db);
    korva_bind_datetime(st, "d", date);
    ASSERT_EQ(korva_step(st), KORVA_ROW) << korva_errmsg(db);
    EXPECT_EQ(korva_column_int64(st, 0), 0);
    korva_finalize(st);
}

} // namespace

TEST_F(QueryFixture, BulkAnswersFollowTheSameRulesAsSingleLookups)
{
    exec(QStringLiteral("SAVEPOINT carga"));
    insertRows(m_host,
               "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, ORIGEM, "
               "CODIGO_EMPRESA, VALOR) "
               "VALUES (:p0, 'X', 1, :p1)",
               kRows, [](int i) {
                   return std::vector<double>{10000.0 + i, 100.0 + i * 0.37};
               });
    insertRows(
        m_host,
        "INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, "
        "SEQUENCIAL_TITULO_RECEBER, DATA, VALOR) "
        "VALUES (:p0, :p1, :p2, :p3)",
        kRows, [](int i) {
            return std::vector<double>{10000.0 + i, 10000.0 + i / 2 * 2, day2025(i % 360), 7.25};
        });
    insertRows(m_host,
               "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, "
               "CODIGO_EMPRESA, VALOR) "
               "VALUES (:p0, 'X', 1, :p1)",
               kRows, [](int i) {
                   return std::vector<double>{10000.0 + i, 50.0 + i * 0.11};
               });
    insertRows(
        m_host,
        "INSERT INTO KORVA_FIN.TRANSACAO_TITULO_PAGAR (ID_TRANSACAO_TITULO_PAGAR, "
        "SEQUENCIAL_TITULO_PAGAR, DATA, "
        "VALOR) VALUES (:p0, :p1, :p2, :p3)",
        kRows, [](int i) {
            return std::vector<double>{10000.0 + i, 10000.0 + i % 3000, day2025(i % 300), 3.5};
        });
    std::vector<double> balance(kRows, 0.0);
    insertRows(
        m_host,
        "INSERT INTO KORVA_MAT.MOVIMENTO_ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, DATA, "
        "QUANTIDADE) "
        "VALUES (:p0, :p1, :p2, :p3)",
        2 * kRows, [&balance](int i) {
            const int k = i * 7 % kRows; // every stock record gets movements, in another order
            balance[size_t(k)] += 3.0 + i % 5;
            return std::vector<double>{1000.0 + k, k % 2 ? 4.0 : 8.0, day2025(i % 365),
                                       3.0 + i % 5};
        });
    // Stock records carry their balance, every movement included; one in five has none and is
    // answered from the movements alone.
    insertRows(m_host,
               "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, QUANTIDADE) "
               "VALUES (:p0, :p1, :p2)",
               kRows, [&balance](int i) {
                   return std::vector<double>{i % 2 ? 4.0 : 8.0, 1000.0 + i, balance[size_t(i)]};
               });
    exec(QStringLiteral(
        "UPDATE KORVA_MAT.ESTOQUE SET QUANTIDADE = NULL WHERE MOD(CODIGO_MATERIAL, 5) = 0"));
    // A title without a value has no open value, settled or not.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET VALOR = NULL WHERE "
                        "MOD(SEQUENCIAL_TITULO_RECEBER, 97) = 0"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = NULL WHERE "
                        "MOD(SEQUENCIAL_TITULO_PAGAR, 89) = 0"));
    insertRows(
        m_host,
        "INSERT INTO KORVA_MAT.CUSTO_MATERIAL (CODIGO_MATERIAL, CODIGO_EMPRESA, DATA, CUSTO_MEDIO) "
        "VALUES (:p0, 1, :p1, :p2)",
        2 * kRows, [](int i) {
            return std::vector<double>{1000.0 + i % kRows, day2025(i * 13 % 365), 1.0 + i % 17};
        });

    // Each statement counts the rows whose function answer differs from the rule; the function
    // runs once per row over more rows than the bulk threshold.
    const char* const checks[] = {
        "select count(*) from (select "
        "korva_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :d) v,"
        " t.valor - nvl((select sum(r.valor) from korva_fin.recebimento_titulo r"
        " where r.sequencial_titulo_receber = t.sequencial_titulo_receber and r.data <= :d), 0) e"
        " from korva_fin.titulo_receber t)"
        " where abs(nvl(v, -999999) - nvl(e, -999999)) > 0.000001",
        "select count(*) from (select "
        "korva_fin.pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, :d) v,"
        " t.valor - nvl((select sum(x.valor) from korva_fin.transacao_titulo_pagar x"
        " where x.sequencial_titulo_pagar = t.sequencial_titulo_pagar and x.data <= :d), 0) e"
        " from korva_fin.titulo_pagar t)"
        " where abs(nvl(v, -999999) - nvl(e, -999999)) > 0.000001",
        "select count(*) from (select korva_mat.estoque_atual_almoxarifado(e.codigo_material, "
        "e.codigo_almoxarifado, :d) v,"
        " nvl((select sum(m.quantidade) from korva_mat.movimento_estoque m where m.codigo_material "
        "= e.codigo_material"
        " and m.codigo_almoxarifado = e.codigo_almoxarifado and m.data <= :d), 0) q"
        " from korva_mat.estoque e) where nvl(abs(v - q), 1) > 0.000001",
        "select count(*) from (select korva_mat.custo_medio(e.codigo_material, :d, 1) v,"
        " (select c.custo_medio from korva_mat.custo_material c where c.codigo_material = "
        "e.codigo_material"
        " and c.codigo_empresa = 1 and c.data = (select max(c2.data) from korva_mat.custo_material "
        "c2"
        " where c2.codigo_material = e.codigo_material and c2.codigo_empresa = 1 and c2.data <= "
        ":d)) q"
        " from korva_mat.estoque e) where abs(nvl(v, -999999) - nvl(q, -999999)) > 0.000001",
    };
    for (const char* sql : checks)
        expectNoRowAgainstTheRule(m_host, sql, day2025(180));
    // The last day of the movements: no movement after it, so single stock lookups skip their
    // probe for later movements; the answers must not change.
    expectNoRowAgainstTheRule(m_host, checks[2], day2025(364));
    // Stock records read warehouse by warehouse in material order, as the balance sheet reads
    // them: before the load the calls are answered from windows of the next materials, on the
    // day with later movements (no window) and on the day without.
    const char* const byWarehouse =
        "select count(*) from (select korva_mat.estoque_atual_almoxarifado(e.codigo_material, "
        "e.codigo_almoxarifado, :d) v,"
        " nvl((select sum(m.quantidade) from korva_mat.movimento_estoque m where m.codigo_material "
        "= e.codigo_material"
        " and m.codigo_almoxarifado = e.codigo_almoxarifado and m.data <= :d), 0) q"
        " from korva_mat.estoque e where e.codigo_almoxarifado in (4, 8))"
        " where nvl(abs(v - q), 1) > 0.000001";
    for (double date : {day2025(180), day2025(364)})
        expectNoRowAgainstTheRule(m_host, byWarehouse, date);
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT carga"));
}

// The advance offsets and the return balances take their bulk path after a few dozen calls,
// and account balances whose days carry no closing balance are summed from the days: accounts
// without an opening balance, days without debits or credits, movements on the date itself,
// advances paid only after the date or with no payment at all must answer as the rule does.
TEST_F(QueryFixture, SmallBulkLoadsFollowTheSameRulesAsSingleLookups)
{
    constexpr int kKeys = 300;
    exec(QStringLiteral("SAVEPOINT carga"));
    insertRows(m_host,
               "INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, "
               "SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, SALDO_INICIAL) VALUES (:p0, 1, 1, "
               "decode(:p1, 0, null, :p1))",
               kKeys, [](int i) {
                   return std::vector<double>{20000.0 + i, i % 4 ? 1000.0 + i * 1.25 : 0.0};
               });
    insertRows(m_host,
               "INSERT INTO KORVA_FIN.SALDO_CONTA (SEQUENCIAL_CONTA_CORRENTE, DATA, VALOR_DEBITO, "
               "VALOR_CREDITO) VALUES (:p0, :p1, decode(:p2, 0, null, :p2), decode(:p3, 0, null, "
               ":p3))",
               4 * kKeys, [](int i) {
                   return std::vector<double>{20000.0 + i % kKeys, day2025(i % 360),
                                              (i + 1) % 5 * 3.5, i % 3 * 10.75};
               });
    insertRows(m_host,
               "INSERT INTO KORVA_FIN.TRANSACAO_TITULO_PAGAR (ID_TRANSACAO_TITULO_PAGAR, "
               "SEQUENCIAL_TITULO_PAGAR, DATA, VALOR) VALUES (:p0, 1, :p1, 0)",
               2 * kKeys, [](int i) {
                   return std::vector<double>{30000.0 + i, day2025(i % 360)};
               });
    insertRows(m_host,
               "INSERT INTO KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (ID_PAGAMENTO, "
               "SEQUENCIAL_TITULO_ADIANTAMENTO, SEQUENCIAL_TITULO_PAGAR, "
               "ID_TRANSACAO_TITULO_PAGAR, VALOR_PAGO) VALUES (:p0, :p1, 1, :p2, decode(:p3, 0, "
               "null, :p3))",
               2 * kKeys, [](int i) {
                   return std::vector<double>{40000.0 + i, 20000.0 + i % (2 * kKeys / 3),
                                              30000.0 + i, i % 7 * 2.5};
               });

    insertRows(
        m_host,
        "INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
        "ID_BOLETIM_OCORRENCIA_DEV, VALOR) VALUES (:p0, :p1, decode(:p2, 0, null, :p2))",
        2 * kKeys, [](int i) {
            return std::vector<double>{50000.0 + i, 20000.0 + i % (2 * kKeys / 3), i % 9 * 4.1};
        });
    insertRows(
        m_host,
        "INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_USO (ID_BOLETIM_OCORRENCIA_DEV_USO, "
        "ID_BOLETIM_OCORRENCIA_DEV, VALOR) VALUES (:p0, :p1, decode(:p2, 0, null, :p2))",
        kKeys, [](int i) {
            return std::vector<double>{60000.0 + i, 20000.0 + i % (5 * kKeys / 6), i % 4 * 1.3};
        });

    // Every account, every advance key from the paid ones to twice as many unpaid, every
    // return report from those with items to those with uses only or nothing.
    const char* const checks[] = {
        "select count(*) from (select korva_fin.saldo_anterior(c.sequencial_conta_corrente, :d) v,"
        " nvl(c.saldo_inicial, 0) + nvl((select sum(nvl(s.valor_credito, 0) - "
        "nvl(s.valor_debito, 0))"
        " from korva_fin.saldo_conta s where s.sequencial_conta_corrente = "
        "c.sequencial_conta_corrente"
        " and s.data < :d), 0) e from korva_fin.conta_corrente c"
        " where c.sequencial_conta_corrente >= 20000) where nvl(abs(v - e), 1) > 0.000001",
        "select count(*) from (select "
        "korva_fin.pkg_titulo_pagar.valorcompensacaoadiantamento(c.sequencial_conta_corrente, :d) "
        "v,"
        " (select sum(p.valor_pago) from korva_fin.pagamento_tit_com_adiantamento p"
        " join korva_fin.transacao_titulo_pagar x on x.id_transacao_titulo_pagar = "
        "p.id_transacao_titulo_pagar"
        " where p.sequencial_titulo_adiantamento = c.sequencial_conta_corrente and x.data <= :d) e"
        " from korva_fin.conta_corrente c where c.sequencial_conta_corrente >= 20000)"
        " where abs(nvl(v, -999999) - nvl(e, -999999)) > 0.000001",
        "select count(*) from (select "
        "korva_ven.pkg_boletim_ocorrencia_dev.valor_saldo(c.sequencial_conta_corrente, 'D') v,"
        " (select sum(i.valor) from korva_ven.boletim_ocorrencia_dev_item i"
        " where i.id_boletim_ocorrencia_dev = c.sequencial_conta_corrente)"
        " - nvl((select sum(u.valor) from korva_ven.boletim_ocorrencia_dev_uso u"
        " where u.id_boletim_ocorrencia_dev = c.sequencial_conta_corrente), 0) e"
        " from korva_fin.conta_corrente c where c.sequencial_conta_corrente >= 20000)"
        " where abs(nvl(v, -999999) - nvl(e, -999999)) > 0.000001",
    };
    for (const char* sql : checks)
        expectNoRowAgainstTheRule(m_host, sql, day2025(180));
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT carga"));
}

// Call sites of one function and date share one load while it is alive, but never across a
// write: a statement still holding answers must not hand them to one that starts after a new
// settlement.
TEST_F(QueryFixture, SharedBulkAnswersAreNotReusedAfterAWrite)
{
    exec(QStringLiteral("SAVEPOINT carga"));
    insertRows(m_host,
               "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, ORIGEM, "
               "CODIGO_EMPRESA, VALOR) VALUES (:p0, 'X', 1, 100)",
               kRows, [](int i) { return std::vector<double>{10000.0 + i}; });
    const char* openValues = "select korva_fin.pkg_titulo_receber.valor_aberto("
                             "t.sequencial_titulo_receber, :d) from korva_fin.titulo_receber t"
                             " where t.sequencial_titulo_receber >= 10000"
                             " order by t.sequencial_titulo_receber desc";
    korva_stmt* holder = nullptr;
    ASSERT_EQ(korva_prepare(m_host, openValues, &holder), KORVA_OK) << korva_errmsg(m_host);
    korva_bind_datetime(holder, "d", day2025(180));
    for (int i = 0; i < kRows - 10; ++i) // past the bulk threshold: the load is alive
        ASSERT_EQ(korva_step(holder), KORVA_ROW) << korva_errmsg(m_host);

    exec(QStringLiteral("INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, "
                        "SEQUENCIAL_TITULO_RECEBER, DATA, VALOR) VALUES (99999, 10000, "
                        "DATE '2025-02-01', 40)"));
    korva_stmt* reader = nullptr;
    ASSERT_EQ(korva_prepare(m_host, openValues, &reader), KORVA_OK) << korva_errmsg(m_host);
    korva_bind_datetime(reader, "d", day2025(180));
    double last = 0;
    int rows = 0;
    while (korva_step(reader) == KORVA_ROW) {
        last = korva_column_double(reader, 0);
        ++rows;
    }
    EXPECT_EQ(rows, kRows);
    EXPECT_DOUBLE_EQ(last, 60.0); // title 10000, read last, settled 40 of 100
    korva_finalize(reader);
    korva_finalize(holder);
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT carga"));
}
