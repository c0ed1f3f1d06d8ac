// The finance server functions the balance sheet calls, registered from one table. Each answers
// by its rule's single lookup (finance_rules.h), prepared once per connection
// (Session::cachedStatic), whose index turns it into a range read: open values of titles,
// account balances, stock and average cost, return balances, index values, advance offsets and
// refunds. Those that a report calls once per row of a table also answer in bulk
// (finance_bulk.h), reading the same rule over a whole table or a key range. The rules are
// written down in docs/server.md ("Finance").
#include "finance_bulk.h"
#include "finance_bulk_sink.h"
#include "finance_module.h"
#include "finance_rules.h"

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

// Runs the rule's single lookup (finance_rules.h) on the call's arguments: binds them by their
// names (NULL stays NULL), steps once, reads column 0, resets.
std::optional<double> lookup(Session& session, Rule which, const Args& args)
{
    static constexpr const char* kNames[] = {":k_1", ":k_2", ":k_3"};
    sqlite3_stmt* st = session.cachedStatic(sqliteLookup(which));
    for (int i = 0; i < args.count() && i < 3; ++i)
        if (const int at = sqlite3_bind_parameter_index(st, kNames[i]))
            sqlite3_bind_value(st, at, args.raw(i));
    std::optional<double> out;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        out = sqlite3_column_double(st, 0);
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwSqliteError(session.handle(), rc);
    return out;
}

// NULL for a NULL argument, where the rule says so, without running it.
bool nullAnswer(Rule which, const Args& args)
{
    if (!rule(which).nullOnNull)
        return false;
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

// The rules are in finance_rules.cpp; those a report calls once per row answer in bulk first.
Value saldoAnterior(Session& s, const Args& a)
{
    if (nullAnswer(Rule::SaldoAnterior, a))
        return {};
    return number(lookup(s, Rule::SaldoAnterior, a));
}

Value valorAbertoReceber(Session& s, const Args& a)
{
    if (nullAnswer(Rule::AbertoReceber, a))
        return {};
    if (const auto v = bulkValue(s, a,
                                 {loadAbertoReceber, 1, BulkAnswers::kAfterCallsLargeLoad, 0, -1,
                                  true, aheadTitles<kReceberRanges>}))
        return *v;
    return number(lookup(s, Rule::AbertoReceber, a));
}

Value valorAbertoPagar(Session& s, const Args& a)
{
    if (nullAnswer(Rule::AbertoPagar, a))
        return {};
    if (const auto v = bulkValue(s, a,
                                 {loadAbertoPagar, 1, BulkAnswers::kAfterCallsLargeLoad, 0, -1,
                                  true, aheadTitles<kPagarRanges>}))
        return *v;
    return number(lookup(s, Rule::AbertoPagar, a));
}

Value estoqueAtualAlmoxarifado(Session& s, const Args& a)
{
    if (nullAnswer(Rule::Estoque, a))
        return {};
    if (const auto v = bulkValue(
            s, a, {loadEstoque, 2, BulkAnswers::kAfterCallsLargeLoad, 0, 1, false, aheadEstoque}))
        return *v;
    return number(lookup(s, Rule::Estoque, a));
}

Value custoMedio(Session& s, const Args& a)
{
    if (nullAnswer(Rule::CustoMedio, a))
        return {};
    if (const auto v = bulkValue(s, a, {loadCusto, 1, BulkAnswers::kAfterCallsLargeLoad, 0, 2}))
        return *v;
    return number(lookup(s, Rule::CustoMedio, a));
}

Value valorSaldoBoletim(Session& s, const Args& a)
{
    if (nullAnswer(Rule::SaldoBoletim, a))
        return {};
    return number(lookup(s, Rule::SaldoBoletim, a));
}

Value valorIndice(Session& s, const Args& a)
{
    if (nullAnswer(Rule::Indice, a))
        return {};
    return number(lookup(s, Rule::Indice, a));
}

Value valorCompensacaoAdiantamento(Session& s, const Args& a)
{
    if (nullAnswer(Rule::Compensacao, a))
        return {};
    return number(lookup(s, Rule::Compensacao, a));
}

Value valorRessarcimento(Session& s, const Args& a)
{
    return number(lookup(s, Rule::Ressarcimento, a));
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
