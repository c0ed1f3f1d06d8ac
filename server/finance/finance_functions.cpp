// The finance server functions the balance sheet calls, registered from one table. Each reads
// with a statement prepared once per connection (Session::cachedStatic) and an index that turns
// its lookup into a range read: open values of titles, account balances, stock and average cost,
// return balances, index values, advance offsets and refunds. Those that a report calls once per
// row of a table also answer in bulk (finance_bulk.h), with the same rule. The rules are written
// down in docs/server.md ("Finance").
#include "finance_bulk.h"
#include "finance_bulk_sink.h"
#include "finance_module.h"

#include "../engine/session.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace korva::server::finance {
namespace {

Value number(std::optional<double> v)
{
    return v ? Value(*v) : Value();
}

// Binds the arguments in order (NULL stays NULL), steps once, reads column 0, resets.
std::optional<double> lookup(Session& session, const char* sql, const Args& args,
                             std::initializer_list<int> which)
{
    sqlite3_stmt* st = session.cachedStatic(sql);
    int pos = 1;
    for (int i : which)
        sqlite3_bind_value(st, pos++, args.raw(i));
    std::optional<double> out;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        out = sqlite3_column_double(st, 0);
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwSqliteError(session.handle(), rc);
    return out;
}

bool anyNull(const Args& args)
{
    for (int i = 0; i < args.count(); ++i)
        if (args.isNull(i))
            return true;
    return false;
}

// Open values of every title: its value, less its settlements up to the date summed per title.
// The titles are read straight through, the settlements through their covering (title, date,
// value) index, so both come in title order and fill the answers front to back.
void loadAbertoReceber(Session& s, double date, BulkAnswers& answers)
{
    sinkRows(s,
             "SELECT KORVA__BULK_SINK(?2, SEQUENCIAL_TITULO_RECEBER, 0, VALOR)"
             " FROM KORVA_FIN__TITULO_RECEBER",
             date, answers, SinkMode::Answer);
    sinkRows(s,
             "SELECT KORVA__BULK_SINK(?2, SEQUENCIAL_TITULO_RECEBER, 0, VALOR)"
             " FROM KORVA_FIN__RECEBIMENTO_TITULO INDEXED BY KORVA_FIN__RECEBIMENTO_TITULO_TITULO"
             " WHERE DATA <= ?1",
             date, answers, SinkMode::Subtract);
}

void loadAbertoPagar(Session& s, double date, BulkAnswers& answers)
{
    sinkRows(s,
             "SELECT KORVA__BULK_SINK(?2, SEQUENCIAL_TITULO_PAGAR, 0, VALOR)"
             " FROM KORVA_FIN__TITULO_PAGAR",
             date, answers, SinkMode::Answer);
    sinkRows(s,
             "SELECT KORVA__BULK_SINK(?2, SEQUENCIAL_TITULO_PAGAR, 0, VALOR)"
             " FROM KORVA_FIN__TRANSACAO_TITULO_PAGAR"
             " INDEXED BY KORVA_FIN__TRANSACAO_TITULO_PAGAR_TITULO WHERE DATA <= ?1",
             date, answers, SinkMode::Subtract);
}

// Balances at the date of the stock records that hold one (a pair without it is looked up
// alone): the records' balances, less the movements after the date. Only those movements are
// read, through the date index.
void loadEstoque(Session& s, double date, BulkAnswers& answers)
{
    sinkRows(s,
             "SELECT KORVA__BULK_SINK(?2, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE)"
             " FROM KORVA_MAT__ESTOQUE WHERE QUANTIDADE IS NOT NULL",
             date, answers, SinkMode::Answer);
    sinkRows(s,
             "SELECT KORVA__BULK_SINK(?2, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE)"
             " FROM KORVA_MAT__MOVIMENTO_ESTOQUE INDEXED BY KORVA_MAT__MOVIMENTO_ESTOQUE_DATA"
             " WHERE DATA > ?1",
             date, answers, SinkMode::Subtract);
}

// The cost of the latest record on or before the date per material and company.
void loadCusto(Session& s, double date, BulkAnswers& answers)
{
    sinkRows(s,
             "SELECT KORVA__BULK_SINK(?2, CODIGO_MATERIAL, CODIGO_EMPRESA, CUSTO_MEDIO, DATA)"
             " FROM KORVA_MAT__CUSTO_MATERIAL NOT INDEXED WHERE DATA <= ?1",
             date, answers, SinkMode::Latest);
}

// Steps a statement of the read-ahead windows, its parameters bound in order, calling `row`
// on each row.
template <class Row>
void eachRow(Session& s, const char* sql, std::initializer_list<double> params, Row row)
{
    sqlite3_stmt* st = s.cachedStatic(sql);
    // Reset however the rows end (a row may throw), so the cached statement is ready next time.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> resetAtEnd(st, sqlite3_reset);
    int pos = 1;
    for (double p : params)
        bindNumber(st, pos++, p);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        row(st);
    if (rc != SQLITE_DONE)
        throwSqliteError(s.handle(), rc);
}

// How a window reads titles: their values by key range, and their settlements up to the date
// through the settlements' covering index.
struct TitleRanges
{
    const char* titles;
    const char* settlements;
};

constexpr TitleRanges kReceberRanges{
    "SELECT SEQUENCIAL_TITULO_RECEBER, VALOR FROM KORVA_FIN__TITULO_RECEBER"
    " WHERE SEQUENCIAL_TITULO_RECEBER BETWEEN ?1 AND ?2",
    "SELECT SEQUENCIAL_TITULO_RECEBER, VALOR FROM KORVA_FIN__RECEBIMENTO_TITULO"
    " INDEXED BY KORVA_FIN__RECEBIMENTO_TITULO_TITULO"
    " WHERE SEQUENCIAL_TITULO_RECEBER BETWEEN ?1 AND ?2 AND DATA <= ?3 AND VALOR IS NOT NULL"};

constexpr TitleRanges kPagarRanges{
    "SELECT SEQUENCIAL_TITULO_PAGAR, VALOR FROM KORVA_FIN__TITULO_PAGAR"
    " WHERE SEQUENCIAL_TITULO_PAGAR BETWEEN ?1 AND ?2",
    "SELECT SEQUENCIAL_TITULO_PAGAR, VALOR FROM KORVA_FIN__TRANSACAO_TITULO_PAGAR"
    " INDEXED BY KORVA_FIN__TRANSACAO_TITULO_PAGAR_TITULO"
    " WHERE SEQUENCIAL_TITULO_PAGAR BETWEEN ?1 AND ?2 AND DATA <= ?3 AND VALOR IS NOT NULL"};

// The open values of the titles in the window: their values less their settlements up to the
// date, as the load reads them.
template <const TitleRanges& ranges>
bool aheadTitles(Session& s, double date, BulkKey first, int64_t lastA, BulkAnswers& window)
{
    eachRow(s, ranges.titles, {double(first.a), double(lastA)}, [&](sqlite3_stmt* st) {
        window.put(BulkKey{sqlite3_column_int64(st, 0), 0},
                   sqlite3_column_type(st, 1) == SQLITE_NULL
                       ? std::nullopt
                       : std::optional(sqlite3_column_double(st, 1)));
    });
    eachRow(s, ranges.settlements, {double(first.a), double(lastA), date}, [&](sqlite3_stmt* st) {
        window.addToSubtract(BulkKey{sqlite3_column_int64(st, 0), 0}, sqlite3_column_double(st, 1));
    });
    return true;
}

// The recorded balances of a warehouse's materials in the window. Read this way only while no
// movement is dated after the date (the usual case for a recent date): a material without a
// recorded balance is then looked up alone, and so is every material when a later movement
// exists.
bool aheadEstoque(Session& s, double date, BulkKey first, int64_t lastA, BulkAnswers& window)
{
    bool later = false;
    eachRow(
        s,
        "SELECT 1 FROM KORVA_MAT__MOVIMENTO_ESTOQUE INDEXED BY KORVA_MAT__MOVIMENTO_ESTOQUE_DATA"
        " WHERE DATA > ?1 LIMIT 1",
        {date}, [&](sqlite3_stmt*) { later = true; });
    if (later)
        return false;
    eachRow(
        s,
        "SELECT CODIGO_MATERIAL, QUANTIDADE FROM KORVA_MAT__ESTOQUE"
        " WHERE CODIGO_ALMOXARIFADO = ?1 AND CODIGO_MATERIAL BETWEEN ?2 AND ?3"
        " AND QUANTIDADE IS NOT NULL",
        {double(first.b), double(first.a), double(lastA)}, [&](sqlite3_stmt* st) {
            window.put(BulkKey{sqlite3_column_int64(st, 0), first.b}, sqlite3_column_double(st, 1));
        });
    return true;
}

// What every advance title paid against other titles by transactions up to the date: the
// payments of small tables, summed per advance title.
void loadCompensacao(Session& s, double date, BulkAnswers& answers)
{
    sinkRows(s,
             "SELECT KORVA__BULK_SINK(?2, P.SEQUENCIAL_TITULO_ADIANTAMENTO, 0, P.VALOR_PAGO)"
             " FROM KORVA_FIN__PAGAMENTO_TIT_COM_ADIANTAMENTO P"
             " JOIN KORVA_FIN__TRANSACAO_TITULO_PAGAR X"
             " ON X.ID_TRANSACAO_TITULO_PAGAR = P.ID_TRANSACAO_TITULO_PAGAR WHERE X.DATA <= ?1",
             date, answers, SinkMode::Sum);
}

// Balances of every return report: its items' values, less what was used of it, each summed
// per report in its index's order, as a single balance sums them.
void loadSaldoBoletim(Session& s, double date, BulkAnswers& answers)
{
    sinkRows(s,
             "SELECT KORVA__BULK_SINK(?2, B, 0, S) FROM (SELECT ID_BOLETIM_OCORRENCIA_DEV B,"
             " SUM(VALOR) S FROM KORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM"
             " INDEXED BY KORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM_BOLETIM"
             " GROUP BY ID_BOLETIM_OCORRENCIA_DEV)",
             date, answers, SinkMode::Sum);
    sinkRows(s,
             "SELECT KORVA__BULK_SINK(?2, B, 0, S) FROM (SELECT ID_BOLETIM_OCORRENCIA_DEV B,"
             " SUM(VALOR) S FROM KORVA_VEN__BOLETIM_OCORRENCIA_DEV_USO"
             " INDEXED BY KORVA_VEN__BOLETIM_OCORRENCIA_DEV_USO_BOLETIM"
             " GROUP BY ID_BOLETIM_OCORRENCIA_DEV)",
             date, answers, SinkMode::Subtract);
}

// How a function answers in bulk: its load, the argument that is constant at a call site (the
// date; for return balances the kind), how many calls make the load worth it, the arguments that
// make the key, and whether a key the load has no row for answers NULL or is looked up alone
// (stock pairs without a recorded balance).
struct BulkSite
{
    BulkAnswers::Loader load;
    int constantArg;
    int afterCalls;
    int keyA;
    int keyB = -1;
    bool absentIsNull = true;
    BulkAnswers::RangeReader ahead = nullptr;
};

// The call's answer from its call site's bulk answers (already at the functions' precision), or
// nullopt when the call is to be looked up alone.
std::optional<Value> bulkValue(Session& s, const Args& a, const BulkSite& site)
{
    const auto keyA = keyPart(a, site.keyA);
    const auto keyB = site.keyB < 0 ? std::optional<int64_t>(0) : keyPart(a, site.keyB);
    const BulkAnswers* bulk = BulkAnswers::forCall(
        s, a, site.constantArg, site.load, site.afterCalls, keyA && keyB ? site.ahead : nullptr,
        BulkKey{keyA.value_or(0), keyB.value_or(0)});
    if (!bulk || !keyA || !keyB)
        return std::nullopt;
    const auto found = bulk->find(BulkKey{*keyA, *keyB});
    if (!found)
        return site.absentIsNull ? std::optional<Value>(Value()) : std::nullopt;
    return *found ? Value(**found) : Value();
}

// Balance of the account before the given day: the closing balance of its latest earlier day;
// when that day carries none, its opening balance plus the credits minus the debits of every
// earlier day. Both give the same figure while the closing balances are kept, and the first is
// one index seek.
Value saldoAnterior(Session& s, const Args& a)
{
    if (anyNull(a))
        return {};
    return number(lookup(
        s,
        "SELECT COALESCE((SELECT S.SALDO FROM KORVA_FIN__SALDO_CONTA S"
        " WHERE S.SEQUENCIAL_CONTA_CORRENTE = ?1 AND S.DATA < ?2 ORDER BY S.DATA DESC LIMIT 1),"
        " KORVA_ADD(COALESCE(C.SALDO_INICIAL, 0), COALESCE((SELECT"
        " SUM(KORVA_SUB(COALESCE(S.VALOR_CREDITO, 0), COALESCE(S.VALOR_DEBITO, 0)))"
        " FROM KORVA_FIN__SALDO_CONTA S"
        " WHERE S.SEQUENCIAL_CONTA_CORRENTE = ?1 AND S.DATA < ?2), 0)))"
        " FROM KORVA_FIN__CONTA_CORRENTE C WHERE C.SEQUENCIAL_CONTA_CORRENTE = ?1",
        a, {0, 1}));
}

// Value of the title less what its receipts settled up to the date, both ends included.
Value valorAbertoReceber(Session& s, const Args& a)
{
    if (anyNull(a))
        return {};
    if (const auto v = bulkValue(s, a,
                                 {loadAbertoReceber, 1, BulkAnswers::kAfterCallsLargeLoad, 0, -1,
                                  true, aheadTitles<kReceberRanges>}))
        return *v;
    return number(
        lookup(s,
               "SELECT KORVA_SUB(T.VALOR, COALESCE((SELECT SUM(R.VALOR)"
               " FROM KORVA_FIN__RECEBIMENTO_TITULO R"
               " WHERE R.SEQUENCIAL_TITULO_RECEBER = ?1 AND R.DATA <= ?2), 0))"
               " FROM KORVA_FIN__TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = ?1",
               a, {0, 1}));
}

// Value of the title less its settling transactions up to the date.
Value valorAbertoPagar(Session& s, const Args& a)
{
    if (anyNull(a))
        return {};
    if (const auto v = bulkValue(s, a,
                                 {loadAbertoPagar, 1, BulkAnswers::kAfterCallsLargeLoad, 0, -1,
                                  true, aheadTitles<kPagarRanges>}))
        return *v;
    return number(lookup(
        s,
        "SELECT KORVA_SUB(T.VALOR, COALESCE((SELECT SUM(X.VALOR)"
        " FROM KORVA_FIN__TRANSACAO_TITULO_PAGAR X"
        " WHERE X.SEQUENCIAL_TITULO_PAGAR = ?1 AND X.DATA <= ?2), 0))"
        " FROM KORVA_FIN__TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = ?1",
        a, {0, 1}));
}

// Quantity of the material in the warehouse at the end of the date: the stock record's balance
// less the movements after the date; without a balance, the movements up to the date summed.
// For a recent date there is usually no later movement at all: one look at the end of the date
// index (the same few pages for every call) spares each record its own probe for them.
Value estoqueAtualAlmoxarifado(Session& s, const Args& a)
{
    if (anyNull(a))
        return {};
    if (const auto v = bulkValue(
            s, a, {loadEstoque, 2, BulkAnswers::kAfterCallsLargeLoad, 0, 1, false, aheadEstoque}))
        return *v;
    return number(
        lookup(s,
               "SELECT COALESCE((SELECT KORVA_SUB(E.QUANTIDADE, CASE WHEN EXISTS (SELECT 1"
               " FROM KORVA_MAT__MOVIMENTO_ESTOQUE L INDEXED BY KORVA_MAT__MOVIMENTO_ESTOQUE_DATA"
               " WHERE L.DATA > ?3) THEN COALESCE((SELECT SUM(M.QUANTIDADE)"
               " FROM KORVA_MAT__MOVIMENTO_ESTOQUE M WHERE M.CODIGO_MATERIAL = ?1"
               " AND M.CODIGO_ALMOXARIFADO = ?2 AND M.DATA > ?3), 0) ELSE 0 END)"
               " FROM KORVA_MAT__ESTOQUE E"
               " WHERE E.CODIGO_ALMOXARIFADO = ?2 AND E.CODIGO_MATERIAL = ?1 AND E.QUANTIDADE IS "
               "NOT NULL),"
               " (SELECT COALESCE(SUM(M.QUANTIDADE), 0) FROM KORVA_MAT__MOVIMENTO_ESTOQUE M"
               " WHERE M.CODIGO_MATERIAL = ?1 AND M.CODIGO_ALMOXARIFADO = ?2 AND M.DATA <= ?3))",
               a, {0, 1, 2}));
}

// The company's latest average-cost record of the material on or before the date; none: NULL.
Value custoMedio(Session& s, const Args& a)
{
    if (anyNull(a))
        return {};
    if (const auto v = bulkValue(s, a, {loadCusto, 1, BulkAnswers::kAfterCallsLargeLoad, 0, 2}))
        return *v;
    return number(lookup(s,
                         "SELECT CUSTO_MEDIO FROM KORVA_MAT__CUSTO_MATERIAL"
                         " WHERE CODIGO_MATERIAL = ?1 AND DATA <= ?2 AND CODIGO_EMPRESA = ?3"
                         " ORDER BY DATA DESC LIMIT 1",
                         a, {0, 1, 2}));
}

// Balance of a return report of kind 'D': its items' value less what was used of it. Other
// kinds have no balance here (NULL).
Value valorSaldoBoletim(Session& s, const Args& a)
{
    if (anyNull(a) || a.text(1) != "D")
        return {};
    if (const auto v = bulkValue(s, a, {loadSaldoBoletim, 1, BulkAnswers::kAfterCallsSmallLoad, 0}))
        return *v;
    return number(
        lookup(s,
               "SELECT KORVA_SUB((SELECT SUM(I.VALOR) FROM KORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM I"
               " WHERE I.ID_BOLETIM_OCORRENCIA_DEV = ?1),"
               " COALESCE((SELECT SUM(U.VALOR) FROM KORVA_VEN__BOLETIM_OCORRENCIA_DEV_USO U"
               " WHERE U.ID_BOLETIM_OCORRENCIA_DEV = ?1), 0))",
               a, {0}));
}

// The index's latest value on or before the date; the national currency is worth 1.
Value valorIndice(Session& s, const Args& a)
{
    if (anyNull(a))
        return {};
    return number(lookup(
        s,
        "SELECT CASE WHEN EXISTS (SELECT 1 FROM KORVA__CONFIG_KORVA WHERE MOEDA_NACIONAL = ?1)"
        " THEN 1 ELSE (SELECT VALOR FROM KORVA_FIN__INDICE_VALOR WHERE CODIGO_INDICE = ?1"
        " AND DATA <= ?2 ORDER BY DATA DESC LIMIT 1) END",
        a, {0, 1}));
}

// What was paid with the advance title against other titles, by transactions dated up to the
// date; NULL when nothing was.
Value valorCompensacaoAdiantamento(Session& s, const Args& a)
{
    if (anyNull(a))
        return {};
    if (const auto v = bulkValue(s, a, {loadCompensacao, 1, BulkAnswers::kAfterCallsSmallLoad, 0}))
        return *v;
    return number(lookup(s,
                         "SELECT SUM(P.VALOR_PAGO) FROM KORVA_FIN__PAGAMENTO_TIT_COM_ADIANTAMENTO P"
                         " JOIN KORVA_FIN__TRANSACAO_TITULO_PAGAR X"
                         " ON X.ID_TRANSACAO_TITULO_PAGAR = P.ID_TRANSACAO_TITULO_PAGAR"
                         " WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = ?1 AND X.DATA <= ?2",
                         a, {0, 1}));
}

// What the refund titles of a supplier advance received up to the date; 0 when nothing.
Value valorRessarcimento(Session& s, const Args& a)
{
    if (anyNull(a))
        return Value(0.0);
    return number(
        lookup(s,
               "SELECT COALESCE(SUM(R.VALOR), 0) FROM KORVA_FIN__ADIANTAMENTO_RESARCIMENTO A"
               " JOIN KORVA_FIN__RECEBIMENTO_TITULO R ON R.SEQUENCIAL_TITULO_RECEBER = "
               "A.SEQUENCIAL_TITULO_RECEBER"
               " WHERE A.ID_ADIANTAMENTO_FORNECEDOR = ?1 AND R.DATA <= ?2",
               a, {0, 1}));
}

const FunctionDef kFunctions[] = {
    {"KORVA_FIN.SALDO_ANTERIOR", 2, saldoAnterior, true},
    {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", 2, valorAbertoReceber, true},
    {"KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO", 2, valorAbertoPagar, true},
    {"KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO", 3, estoqueAtualAlmoxarifado, true},
    {"KORVA_MAT.CUSTO_MEDIO", 3, custoMedio, true},
    {"KORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_SALDO", 2, valorSaldoBoletim, true},
    {"KORVA_FIN.VALOR_INDICE", 2, valorIndice, true},
    {"KORVA_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO", 2, valorCompensacaoAdiantamento,
     true},
    {"KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO", 2, valorRessarcimento, true},
};

} // namespace

std::span<const FunctionDef> functions()
{
    return kFunctions;
}

} // namespace korva::server::finance
