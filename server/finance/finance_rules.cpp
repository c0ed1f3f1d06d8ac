#include "finance_rules.h"

#include "../dialect/translator.h"

#include <array>
#include <cctype>
#include <string_view>

namespace korva::server::finance {
namespace {

// In the order of enum Rule.
constexpr std::array<FinanceRule, 9> kRules = {{
    // The closing balance of the account's latest day before the date; when that day carries
    // none, its opening balance plus the credits minus the debits of every earlier day.
    {"KORVA_FIN.SALDO_ANTERIOR", "numeric, timestamp",
     "SELECT NVL((SELECT S.SALDO FROM KORVA_FIN.SALDO_CONTA S"
     " WHERE S.SEQUENCIAL_CONTA_CORRENTE = :1 AND S.DATA = (SELECT MAX(L.DATA)"
     " FROM KORVA_FIN.SALDO_CONTA L WHERE L.SEQUENCIAL_CONTA_CORRENTE = :1 AND L.DATA < :2)),"
     " NVL(C.SALDO_INICIAL, 0) + NVL((SELECT SUM(NVL(S.VALOR_CREDITO, 0) - NVL(S.VALOR_DEBITO, 0))"
     " FROM KORVA_FIN.SALDO_CONTA S WHERE S.SEQUENCIAL_CONTA_CORRENTE = :1 AND S.DATA < :2), 0))"
     " FROM KORVA_FIN.CONTA_CORRENTE C WHERE C.SEQUENCIAL_CONTA_CORRENTE = :1"},
    // The title's value less what its receipts settled up to the date, both ends included.
    {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", "numeric, timestamp",
     "SELECT T.VALOR - NVL((SELECT SUM(R.VALOR) FROM KORVA_FIN.RECEBIMENTO_TITULO R"
     " WHERE R.SEQUENCIAL_TITULO_RECEBER = :1 AND R.DATA <= :2), 0)"
     " FROM KORVA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :1",
     true,
     // In key order on both sides: the settlements are summed as their covering index lists
     // them and merged with the titles read by key, so nothing is hashed. Hashed, each title's
     // running sum is a decimal state of its own (some 500 bytes): twice the time at 100,000
     // titles, and at 400,000 it spills to disk.
     "SELECT T.SEQUENCIAL_TITULO_RECEBER K1, T.VALOR - NVL(R.VALOR, 0) V"
     " FROM KORVA_FIN.TITULO_RECEBER T LEFT JOIN (SELECT R.SEQUENCIAL_TITULO_RECEBER,"
     " SUM(R.VALOR) VALOR FROM KORVA_FIN.RECEBIMENTO_TITULO R WHERE R.DATA <= :2"
     " GROUP BY R.SEQUENCIAL_TITULO_RECEBER ORDER BY R.SEQUENCIAL_TITULO_RECEBER) R"
     " ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
     " ORDER BY T.SEQUENCIAL_TITULO_RECEBER",
     "1"},
    // The title's value less its settling transactions up to the date.
    {"KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO", "numeric, timestamp",
     "SELECT T.VALOR - NVL((SELECT SUM(X.VALOR) FROM KORVA_FIN.TRANSACAO_TITULO_PAGAR X"
     " WHERE X.SEQUENCIAL_TITULO_PAGAR = :1 AND X.DATA <= :2), 0)"
     " FROM KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :1",
     true,
     // In key order, as the receivables' set.
     "SELECT T.SEQUENCIAL_TITULO_PAGAR K1, T.VALOR - NVL(X.VALOR, 0) V"
     " FROM KORVA_FIN.TITULO_PAGAR T LEFT JOIN (SELECT X.SEQUENCIAL_TITULO_PAGAR,"
     " SUM(X.VALOR) VALOR FROM KORVA_FIN.TRANSACAO_TITULO_PAGAR X WHERE X.DATA <= :2"
     " GROUP BY X.SEQUENCIAL_TITULO_PAGAR ORDER BY X.SEQUENCIAL_TITULO_PAGAR) X"
     " ON X.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
     " ORDER BY T.SEQUENCIAL_TITULO_PAGAR",
     "1"},
    // The quantity at the end of the date: the stock record's balance less the movements after
    // the date; without a balance, the movements up to the date. For a recent date there is
    // usually no later movement at all: one look at the end of the date index spares each
    // record its own probe for them. The look is the index's last date, which every plan reads
    // from the index's end; an EXISTS over later dates is planned once for any date on
    // PostgreSQL and may scan the whole table on every call.
    {"KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO", "numeric, numeric, timestamp",
     "SELECT NVL((SELECT E.QUANTIDADE - CASE WHEN (SELECT MAX(L.DATA)"
     " FROM KORVA_MAT.MOVIMENTO_ESTOQUE L) > :3 THEN NVL((SELECT SUM(M.QUANTIDADE)"
     " FROM KORVA_MAT.MOVIMENTO_ESTOQUE M WHERE M.CODIGO_MATERIAL = :1"
     " AND M.CODIGO_ALMOXARIFADO = :2 AND M.DATA > :3), 0) ELSE 0 END"
     " FROM KORVA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = :2 AND E.CODIGO_MATERIAL = :1"
     " AND E.QUANTIDADE IS NOT NULL),"
     " (SELECT NVL(SUM(M.QUANTIDADE), 0) FROM KORVA_MAT.MOVIMENTO_ESTOQUE M"
     " WHERE M.CODIGO_MATERIAL = :1 AND M.CODIGO_ALMOXARIFADO = :2 AND M.DATA <= :3)) FROM DUAL",
     true,
     // Records with a balance; the others keep the lookup's sum of movements.
     "SELECT E.CODIGO_MATERIAL K1, E.CODIGO_ALMOXARIFADO K2, E.QUANTIDADE - NVL(M.QUANTIDADE, 0) V"
     " FROM KORVA_MAT.ESTOQUE E LEFT JOIN (SELECT M.CODIGO_MATERIAL, M.CODIGO_ALMOXARIFADO,"
     " SUM(M.QUANTIDADE) QUANTIDADE FROM KORVA_MAT.MOVIMENTO_ESTOQUE M WHERE M.DATA > :3"
     " GROUP BY M.CODIGO_MATERIAL, M.CODIGO_ALMOXARIFADO) M"
     " ON M.CODIGO_MATERIAL = E.CODIGO_MATERIAL AND M.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO"
     " WHERE E.QUANTIDADE IS NOT NULL",
     "1,2"},
    // The company's latest average-cost record of the material on or before the date.
    {"KORVA_MAT.CUSTO_MEDIO", "numeric, timestamp, numeric",
     "SELECT C.CUSTO_MEDIO FROM KORVA_MAT.CUSTO_MATERIAL C WHERE C.CODIGO_MATERIAL = :1"
     " AND C.CODIGO_EMPRESA = :3 AND C.DATA = (SELECT MAX(L.DATA) FROM KORVA_MAT.CUSTO_MATERIAL L"
     " WHERE L.CODIGO_MATERIAL = :1 AND L.CODIGO_EMPRESA = :3 AND L.DATA <= :2)",
     true,
     // The latest record is the one with no next date: one pass over the key in its
     // primary-key order, where the record without a later one (NOT EXISTS) was a hashed
     // self-join of the table. An equality with each key's MAX(DATA) was estimated at two
     // rows and joined row by row.
     "SELECT K1, K2, V FROM (SELECT C.CODIGO_MATERIAL K1, C.CODIGO_EMPRESA K2, C.CUSTO_MEDIO V,"
     " LEAD(C.DATA) OVER (PARTITION BY C.CODIGO_MATERIAL, C.CODIGO_EMPRESA ORDER BY C.DATA)"
     " SEGUINTE FROM KORVA_MAT.CUSTO_MATERIAL C WHERE C.DATA <= :2) WHERE SEGUINTE IS NULL",
     "1,3"},
    // A return report of kind 'D': its items' value less what was used of it; other kinds
    // have no balance here.
    {"KORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_SALDO", "numeric, text",
     "SELECT CASE WHEN :2 = 'D' THEN (SELECT SUM(I.VALOR)"
     " FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I WHERE I.ID_BOLETIM_OCORRENCIA_DEV = :1)"
     " - NVL((SELECT SUM(U.VALOR) FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV_USO U"
     " WHERE U.ID_BOLETIM_OCORRENCIA_DEV = :1), 0) END FROM DUAL"},
    // The index's latest value on or before the date; the national currency is worth 1.
    {"KORVA_FIN.VALOR_INDICE", "numeric, timestamp",
     "SELECT CASE WHEN EXISTS (SELECT 1 FROM KORVA.CONFIG_KORVA K WHERE K.MOEDA_NACIONAL = :1)"
     " THEN 1 ELSE (SELECT V.VALOR FROM KORVA_FIN.INDICE_VALOR V WHERE V.CODIGO_INDICE = :1"
     " AND V.DATA = (SELECT MAX(L.DATA) FROM KORVA_FIN.INDICE_VALOR L"
     " WHERE L.CODIGO_INDICE = :1 AND L.DATA <= :2)) END FROM DUAL"},
    // What was paid with the advance title against other titles by transactions up to the
    // date; NULL when nothing was.
    {"KORVA_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento", "numeric, timestamp",
     "SELECT SUM(P.VALOR_PAGO) FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P"
     " JOIN KORVA_FIN.TRANSACAO_TITULO_PAGAR X"
     " ON X.ID_TRANSACAO_TITULO_PAGAR = P.ID_TRANSACAO_TITULO_PAGAR"
     " WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :1 AND X.DATA <= :2"},
    // What the refund titles of a supplier advance received up to the date; 0 when nothing,
    // also for a NULL argument.
    {"KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO", "numeric, timestamp",
     "SELECT NVL(SUM(R.VALOR), 0) FROM KORVA_FIN.ADIANTAMENTO_RESARCIMENTO A"
     " JOIN KORVA_FIN.RECEBIMENTO_TITULO R ON R.SEQUENCIAL_TITULO_RECEBER ="
     " A.SEQUENCIAL_TITULO_RECEBER WHERE A.ID_ADIANTAMENTO_FORNECEDOR = :1 AND R.DATA <= :2",
     false},
}};

// The one statement a lookup translates to.
sql::Step translated(const FinanceRule& r, sql::Target target)
{
    sql::Translation t = sql::translate(r.lookup, target);
    if (t.steps.size() != 1)
        throw sql::Error(600, std::string("finance rule ") + r.name + " is not one statement");
    return t.steps.front();
}

} // namespace

const FinanceRule& rule(Rule which)
{
    return kRules[static_cast<size_t>(which)];
}

std::span<const FinanceRule> rules()
{
    return kRules;
}

const char* sqliteLookup(Rule which)
{
    static const std::array<std::string, kRules.size()> texts = [] {
        std::array<std::string, kRules.size()> out;
        for (size_t i = 0; i < kRules.size(); ++i)
            out[i] = translated(kRules[i], sql::Target::SQLite).text;
        return out;
    }();
    return texts[static_cast<size_t>(which)].c_str();
}

namespace {

// An Oracle-dialect text of the rule in PostgreSQL's, with the function's arguments as $1, $2,
// ...: the emitter numbers the binds by first use ($i is binds[i-1]), the arguments go by
// position (:2 is $2).
std::string postgresText(const FinanceRule& r, const char* oracle)
{
    sql::Translation t = sql::translate(oracle, sql::Target::PostgreSQL);
    if (t.steps.size() != 1)
        throw sql::Error(600, std::string("finance rule ") + r.name + " is not one statement");
    const sql::Step& step = t.steps.front();
    std::string body;
    const std::string& text = step.text;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' && i + 1 < text.size() &&
            std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            size_t end = i + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            const size_t n = std::stoul(text.substr(i + 1, end - i - 1));
            body += "$" + step.binds.at(n - 1);
            i = end - 1;
        } else {
            body += text[i];
        }
    }
    return body;
}

std::string postgresBody(const FinanceRule& r)
{
    std::string body = postgresText(r, r.lookup);
    // A rule over no table reads Oracle's one-row DUAL; PostgreSQL's SELECT needs no FROM, and
    // reading the table costs a scan for every call.
    constexpr std::string_view kDual = " FROM korva.dual DUAL";
    if (body.ends_with(kDual))
        body.resize(body.size() - kDual.size());
    return body;
}

// Names are case-blind, as the emitter spells a call.
std::string postgresName(const FinanceRule& r)
{
    sql::QualifiedName name{{""}};
    for (const char* c = r.name; *c; ++c) {
        if (*c == '.')
            name.parts.emplace_back();
        else
            name.parts.back() += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return sql::targetRoutineName(name, sql::Target::PostgreSQL);
}

} // namespace

std::string postgresFunction(const FinanceRule& r)
{
    return "CREATE FUNCTION " + postgresName(r) + "(" + r.pgArguments +
           ") RETURNS numeric LANGUAGE sql STABLE " + (r.nullOnNull ? "STRICT " : "") +
           "PARALLEL SAFE AS $korva$ " + postgresBody(r) + " $korva$";
}

sql::InlineRoutine postgresInline(const FinanceRule& r)
{
    sql::InlineRoutine out;
    out.name = postgresName(r);
    for (std::string_view args = r.pgArguments; !args.empty();) {
        const size_t comma = args.find(',');
        std::string_view type = args.substr(0, comma);
        while (!type.empty() && type.front() == ' ')
            type.remove_prefix(1);
        out.argumentTypes.emplace_back(type);
        args = comma == std::string_view::npos ? std::string_view() : args.substr(comma + 1);
    }
    out.resultType = "numeric";
    out.body = postgresBody(r);
    out.strict = r.nullOnNull;
    if (r.answerSet) {
        out.answerSet = postgresText(r, r.answerSet);
        for (const char* k = r.keyArguments; *k; ++k)
            if (std::isdigit(static_cast<unsigned char>(*k)))
                out.keyArguments.push_back(static_cast<size_t>(*k - '0'));
    }
    return out;
}

} // namespace korva::server::finance
