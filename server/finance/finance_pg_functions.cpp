// The finance server functions as PostgreSQL functions, with the rules of
// finance_functions.cpp (written down in docs/server.md, "Finance"): plain SQL over numeric, so
// every sum and difference is exact. They only read, so they are STABLE (they see the snapshot of
// the statement that calls them, as the report needs) and PARALLEL SAFE; STRICT gives NULL for a
// NULL argument without running the body, except for VALOR_RESSARCIMENTO, which answers 0.
#include "finance_module.h"

namespace korva::server::finance {
namespace {

const char* const kPgFunctionStatements[] = {
    "CREATE FUNCTION korva_fin.saldo_anterior(numeric, timestamp) RETURNS numeric"
    " LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$"
    " SELECT coalesce((SELECT s.saldo FROM korva_fin.saldo_conta s"
    " WHERE s.sequencial_conta_corrente = $1 AND s.data < $2 ORDER BY s.data DESC LIMIT 1),"
    " coalesce(c.saldo_inicial, 0) + coalesce((SELECT"
    " sum(coalesce(s.valor_credito, 0) - coalesce(s.valor_debito, 0))"
    " FROM korva_fin.saldo_conta s WHERE s.sequencial_conta_corrente = $1 AND s.data < $2), 0))"
    " FROM korva_fin.conta_corrente c WHERE c.sequencial_conta_corrente = $1 $$",

    "CREATE FUNCTION korva_fin.pkg_titulo_receber__valor_aberto(numeric, timestamp)"
    " RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$"
    " SELECT t.valor - coalesce((SELECT sum(r.valor) FROM korva_fin.recebimento_titulo r"
    " WHERE r.sequencial_titulo_receber = $1 AND r.data <= $2), 0)"
    " FROM korva_fin.titulo_receber t WHERE t.sequencial_titulo_receber = $1 $$",

    "CREATE FUNCTION korva_fin.pkg_titulo_pagar__valor_aberto(numeric, timestamp)"
    " RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$"
    " SELECT t.valor - coalesce((SELECT sum(x.valor) FROM korva_fin.transacao_titulo_pagar x"
    " WHERE x.sequencial_titulo_pagar = $1 AND x.data <= $2), 0)"
    " FROM korva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = $1 $$",

    "CREATE FUNCTION korva_mat.estoque_atual_almoxarifado(numeric, numeric, timestamp)"
    " RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$"
    " SELECT coalesce((SELECT e.quantidade - coalesce((SELECT sum(m.quantidade)"
    " FROM korva_mat.movimento_estoque m WHERE m.codigo_material = $1"
    " AND m.codigo_almoxarifado = $2 AND m.data > $3), 0)"
    " FROM korva_mat.estoque e WHERE e.codigo_almoxarifado = $2 AND e.codigo_material = $1"
    " AND e.quantidade IS NOT NULL),"
    " (SELECT coalesce(sum(m.quantidade), 0) FROM korva_mat.movimento_estoque m"
    " WHERE m.codigo_material = $1 AND m.codigo_almoxarifado = $2 AND m.data <= $3)) $$",

    "CREATE FUNCTION korva_mat.custo_medio(numeric, timestamp, numeric)"
    " RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$"
    " SELECT c.custo_medio FROM korva_mat.custo_material c WHERE c.codigo_material = $1"
    " AND c.data <= $2 AND c.codigo_empresa = $3 ORDER BY c.data DESC LIMIT 1 $$",

    "CREATE FUNCTION korva_ven.pkg_boletim_ocorrencia_dev__valor_saldo(numeric, text)"
    " RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$"
    " SELECT CASE WHEN $2 = 'D' THEN (SELECT sum(i.valor)"
    " FROM korva_ven.boletim_ocorrencia_dev_item i WHERE i.id_boletim_ocorrencia_dev = $1)"
    " - coalesce((SELECT sum(u.valor) FROM korva_ven.boletim_ocorrencia_dev_uso u"
    " WHERE u.id_boletim_ocorrencia_dev = $1), 0) END $$",

    "CREATE FUNCTION korva_fin.valor_indice(numeric, timestamp)"
    " RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$"
    " SELECT CASE WHEN EXISTS (SELECT 1 FROM korva.config_korva WHERE moeda_nacional = $1)"
    " THEN 1 ELSE (SELECT v.valor FROM korva_fin.indice_valor v WHERE v.codigo_indice = $1"
    " AND v.data <= $2 ORDER BY v.data DESC LIMIT 1) END $$",

    "CREATE FUNCTION korva_fin.pkg_titulo_pagar__valorcompensacaoadiantamento(numeric,"
    " timestamp) RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$"
    " SELECT sum(p.valor_pago) FROM korva_fin.pagamento_tit_com_adiantamento p"
    " JOIN korva_fin.transacao_titulo_pagar x"
    " ON x.id_transacao_titulo_pagar = p.id_transacao_titulo_pagar"
    " WHERE p.sequencial_titulo_adiantamento = $1 AND x.data <= $2 $$",

    "CREATE FUNCTION korva_fin.pkg_adiantamento_fornecedor__valor_ressarcimento(numeric,"
    " timestamp) RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$"
    " SELECT coalesce(sum(r.valor), 0) FROM korva_fin.adiantamento_resarcimento a"
    " JOIN korva_fin.recebimento_titulo r"
    " ON r.sequencial_titulo_receber = a.sequencial_titulo_receber"
    " WHERE a.id_adiantamento_fornecedor = $1 AND r.data <= $2 $$",
};

} // namespace

std::span<const char* const> pgFunctionStatements()
{
    return kPgFunctionStatements;
}

} // namespace korva::server::finance
