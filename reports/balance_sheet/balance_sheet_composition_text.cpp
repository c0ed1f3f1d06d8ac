// The statements that list the documents of one balance sheet line, one per branch of the
// report's statement, in the same Oracle SQL and with the same six parameters. Each takes its
// documents by its branch's conditions and at its branch's date, and adds the line's key as
// binds: :subgrupo (CODIGO_SUBGRUPO), :grupo (CODIGO_GRUPO) and :detalhes (DETALHES_1), and
// :origem for the branch whose lines are split by the titles' origin. The first three columns
// are always DOCUMENTO, DATA and DESCRICAO (the party, or what the row stands for), the last
// CONTRIBUICAO: the signed share of the document in the printed amount (SALDO), so the
// contributions of a line add up to it. Documents whose share is zero are not listed (a bank
// account's carried balance always is).
//
// Supplier advances and unidentified credits list the movements that the report's branch sums,
// read from the same text (balance_sheet_rules.h); the other branches restate their branch's
// conditions, which the composition tests hold to the report's lines over generated data.
#include "balance_sheet_composition.h"
#include "balance_sheet_rules.h"

namespace korva::balance_sheet {
namespace {

// Branch 1: the balance carried into the period's last day and that day's movements.
constexpr const char* kBancos = R"SQL(
with contas as (
select cc.sequencial_conta_corrente, cc.nome
  from korva_fin.conta_corrente cc
  join korva_fin.agencia ag on ag.sequencial_agencia = cc.sequencial_agencia
  join korva_fin.banco b on b.codigo_banco = ag.codigo_banco
  left join korva_fin.tipo_conta_corrente tcc on tcc.id_tipo_conta = cc.id_tipo_conta
 where cc.ativa = 'S'
   and cc.incide_fluxo = 1
   and (cc.codigo_empresa = :codigo_empresa or (:codigo_empresa = 0 and cc.codigo_empresa is not null))
   and b.codigo_banco = :subgrupo
   and (tcc.id_tipo_conta = :grupo or (tcc.id_tipo_conta is null and :grupo is null))
   and (cc.numero_conta || case when cc.digito is not null then '-' || cc.digito end = :detalhes
        or (cc.numero_conta || case when cc.digito is not null then '-' || cc.digito end is null
            and :detalhes is null)))
select c.sequencial_conta_corrente documento, trunc(:data_final) data, 'SALDO ANTERIOR' descricao,
       null valor_debito, null valor_credito,
       korva_fin.saldo_anterior(c.sequencial_conta_corrente, :data_final) contribuicao
  from contas c
union all
select c.sequencial_conta_corrente, sc.data, 'MOVIMENTO DO DIA', sc.valor_debito, sc.valor_credito,
       nvl(sc.valor_credito, 0) - nvl(sc.valor_debito, 0)
  from contas c
  join korva_fin.saldo_conta sc on sc.sequencial_conta_corrente = c.sequencial_conta_corrente
 where sc.sequencial_conta_corrente > 0
   and sc.data = :data_final
   and nvl(sc.valor_credito, 0) - nvl(sc.valor_debito, 0) <> 0
)SQL";

// Branch 2: the open receivables of one collection type.
constexpr const char* kClientes = R"SQL(
select t.sequencial_titulo_receber documento, t.data_emissao data, cl.nome descricao,
       t.numero_titulo, t.origem, t.valor valor_original, t.valor - t.aberto recebido,
       t.aberto valor_aberto, t.aberto contribuicao
  from (select tr.sequencial_titulo_receber, tr.numero_titulo, tr.origem, tr.data_emissao,
               tr.codigo_cliente, tr.valor,
               korva_fin.pkg_titulo_receber.valor_aberto(tr.sequencial_titulo_receber, :data_base) aberto
          from korva_fin.titulo_receber tr
          join korva_fin.especie_cobranca ec on ec.id_especie_cobranca = tr.id_especie_cobranca
         where tr.origem in ('F', 'O')
           and tr.id_especie_cobranca = :subgrupo
           and (tr.data_baixa is null or tr.data_baixa > :data_base)
           and (tr.codigo_empresa_local = :codigo_empresa_local or (:codigo_empresa_local = 0 and tr.codigo_empresa_local is not null))
           and tr.data_emissao between :data_inicial and :data_final
           and (tr.codigo_empresa = :codigo_empresa or (:codigo_empresa = 0 and tr.codigo_empresa is not null))) t
  left join korva_fin.cliente cl on cl.codigo_cliente = t.codigo_cliente
 where t.aberto <> 0
)SQL";

// Branch 3: the return reports with a positive balance, each taking it off the line.
constexpr const char* kDevolucoesVendas = R"SQL(
select b.id_boletim_ocorrencia_dev documento, b.data, cl.nome descricao,
       b.saldo saldo_devolucao, -b.saldo contribuicao
  from (select bo.id_boletim_ocorrencia_dev, bo.data, bo.codigo_cliente,
               korva_ven.pkg_boletim_ocorrencia_dev.valor_saldo(bo.id_boletim_ocorrencia_dev, 'D') saldo
          from korva_ven.boletim_ocorrencia_dev bo
         where bo.data between :data_inicial and :data_final
           and bo.id_boletim_ocorrencia_dev in (select bi.id_boletim_ocorrencia_dev
                         from korva_ven.boletim_ocorrencia_dev_item bi
                         join korva_ven.produto p on p.sequencial_produto = bi.sequencial_produto)) b
  join korva_fin.cliente cl on cl.codigo_cliente = b.codigo_cliente
 where b.saldo > 0
)SQL";

// Branch 4: every stock record and product row of the warehouse, valued as the branch values
// it, and the difference that rounding the warehouse's sum to cents makes. The records are read
// once (a subquery named twice is kept), so each function is asked once per record.
constexpr const char* kEstoques = R"SQL(
with valores as (
select e.codigo_material, q.sequencial_produto, m.descricao,
       korva_mat.estoque_atual_almoxarifado(e.codigo_material, a.codigo_almoxarifado, :data_final) quantidade,
       korva_mat.custo_medio(e.codigo_material, :data_final, a.codigo_empresa) custo_medio
  from korva_mat.almoxarifado a
  join korva_mat.estoque e on e.codigo_almoxarifado = a.codigo_almoxarifado
  join (select distinct m.codigo_material, p.sequencial_produto
          from korva_mat.material m
          join korva_ven.produto p on p.codigo_material = m.codigo_material
          join korva_mat.familia f on f.codigo_familia = m.codigo_familia
          join korva_mat.grupo g on g.codigo_familia = m.codigo_familia
                                and g.codigo_grupo = m.codigo_grupo
         where m.aplicacao_direta <> 1) q on q.codigo_material = e.codigo_material
  join korva_mat.material m on m.codigo_material = e.codigo_material
 where a.codigo_empresa = decode(nvl(:codigo_empresa, 0), 0, a.codigo_empresa, :codigo_empresa)
   and a.codigo_almoxarifado = :subgrupo)
select v.codigo_material documento, trunc(:data_final) data, v.descricao, v.sequencial_produto,
       v.quantidade, v.custo_medio, round(nvl(v.quantidade * v.custo_medio, 0), 6) contribuicao
  from valores v
 where round(nvl(v.quantidade * v.custo_medio, 0), 6) <> 0
union all
select null, :data_final, 'ARREDONDAMENTO', null, null, null,
       round(sum(round(nvl(v.quantidade * v.custo_medio, 0), 6)), 2)
         - sum(round(nvl(v.quantidade * v.custo_medio, 0), 6))
  from valores v
having round(sum(round(nvl(v.quantidade * v.custo_medio, 0), 6)), 2)
         - sum(round(nvl(v.quantidade * v.custo_medio, 0), 6)) <> 0
)SQL";

// Branch 5, after the advance titles and their movements: each advance not yet consumed by
// the base date with its value, and each offset or refund that counts against it. What an
// advance consumed is summed once per advance and joined back to its movements, which are
// read once (a named subquery read twice): summed over windows of each advance's movements,
// the statement takes a fifth longer.
constexpr const char* kAdiantamentoFornecedoresHead = R"SQL(,
movimentos as ()SQL";

constexpr const char* kAdiantamentoFornecedoresTail = R"SQL(
),
consumidos as (
select m.sequencial_titulo_pagar, m.valor_adiantamento,
       sum(case when m.data_documento <= :DATA_BASE then nvl(m.compensado, 0) else 0 end)
       + sum(case when m.data_documento <= :DATA_BASE then nvl(m.ressarcido, 0) else 0 end) consumido
  from movimentos m
 group by m.sequencial_titulo_pagar, m.valor_adiantamento),
mantidos as (
select * from consumidos where consumido < valor_adiantamento)
select k.sequencial_titulo_pagar documento, tp.data_baixa data, f.nome descricao,
       'ADIANTAMENTO' movimento, tp.numero_titulo, k.valor_adiantamento,
       null compensado, null ressarcido, k.valor_adiantamento contribuicao
  from mantidos k
  join korva_fin.titulo_pagar tp on tp.sequencial_titulo_pagar = k.sequencial_titulo_pagar
  join korva_mat.fornecedor f on f.codigo_fornecedor = tp.codigo_fornecedor
union all
select m.sequencial_titulo_pagar, m.data_documento, f.nome, m.fonte, tp.numero_titulo,
       null, m.compensado, m.ressarcido,
       -(nvl(m.compensado, 0) + nvl(m.ressarcido, 0))
  from movimentos m
  join mantidos k on k.sequencial_titulo_pagar = m.sequencial_titulo_pagar
                 and k.valor_adiantamento = m.valor_adiantamento
  join korva_fin.titulo_pagar tp on tp.sequencial_titulo_pagar = m.sequencial_titulo_pagar
  join korva_mat.fornecedor f on f.codigo_fornecedor = tp.codigo_fornecedor
 where m.data_documento <= :DATA_BASE
   and nvl(m.compensado, 0) + nvl(m.ressarcido, 0) <> 0
)SQL";

// Branch 6: the open receivables of origin 'D' on one ledger account, return-note titles left
// out.
constexpr const char* kDiversosReceber = R"SQL(
select t.sequencial_titulo_receber documento, t.data_emissao data, cl.nome descricao,
       t.numero_titulo, t.valor valor_original, t.valor - t.aberto recebido,
       t.aberto valor_aberto, t.aberto contribuicao
  from (select tr.sequencial_titulo_receber, tr.numero_titulo, tr.data_emissao, tr.codigo_cliente,
               tr.valor,
               korva_fin.pkg_titulo_receber.valor_aberto(tr.sequencial_titulo_receber, :data_base) aberto
          from korva_fin.titulo_receber tr
          join korva_fin.especie_titulo et on et.sequencial_especie_titulo = tr.sequencial_especie_titulo
         where tr.origem = 'D'
           and tr.codigo_empenho = :subgrupo
           and (tr.data_baixa is null or tr.data_baixa > :data_base)
           and (tr.codigo_empresa_local = :codigo_empresa_local or (:codigo_empresa_local = 0 and tr.codigo_empresa_local is not null))
           and tr.data_emissao between :data_inicial and :data_final
           and (tr.codigo_empresa = :codigo_empresa or (:codigo_empresa = 0 and tr.codigo_empresa is not null))
           and tr.sequencial_titulo_receber not in (select rr.sequencial_titulo_receber
                             from korva_fin.relacionamento_titulo_receber rr
                             join korva_mat.nota_devolucao nd on nd.sequencial_nota_saida = rr.sequencial_nota_saida
                            where rr.sequencial_titulo_receber is not null)) t
  left join korva_fin.cliente cl on cl.codigo_cliente = t.codigo_cliente
 where t.aberto <> 0
)SQL";

// The two payable branches list each allocation of an open title alike; they differ only in
// how the allocations of their line are reached. DOCUMENTO is the title's key as the allocation
// holds it: the allocations of an account are read in that order from their index, so the
// server sends the first rows of a large line before it has computed the last, instead of
// sorting the whole list first.
constexpr const char* kAlocacaoPagarSelect = R"SQL(
select t.sequencial_titulo_pagar documento, t.data_emissao data, f.nome descricao,
       t.numero_titulo, t.valor valor_original, t.valor - t.aberto pago, t.valor_rateio,
       t.aberto valor_aberto, t.contribuicao
  from (select ctp.sequencial_titulo_pagar, tp.numero_titulo, tp.data_emissao, tp.codigo_fornecedor,
               tp.valor, ctp.valor valor_rateio,
               korva_fin.pkg_titulo_pagar.valor_aberto(tp.sequencial_titulo_pagar, :data_base) aberto,
               round(korva_fin.pkg_titulo_pagar.valor_aberto(tp.sequencial_titulo_pagar, :data_base)
                     * (ctp.valor / tp.valor), 2) contribuicao)SQL";
constexpr const char* kAlocacaoPagarTitulo = R"SQL(
           and tp.sequencial_titulo_pagar > 0
           and (tp.data_baixa is null or tp.data_baixa > :data_base)
           and (tp.codigo_empresa_local = :codigo_empresa_local or (:codigo_empresa_local = 0 and tp.codigo_empresa_local is not null))
           and tp.data_emissao between :data_inicial and :data_final
           and (tp.codigo_empresa = :codigo_empresa or (:codigo_empresa = 0 and tp.codigo_empresa is not null))) t
  left join korva_mat.fornecedor f on f.codigo_fornecedor = t.codigo_fornecedor
 where t.contribuicao <> 0
)SQL";

std::string alocacoesPagar(const char* origem)
{
    return std::string(kAlocacaoPagarSelect) + origem + kAlocacaoPagarTitulo;
}

// Branch 7: each allocation of an open supplier payable to the ledger account.
constexpr const char* kFornecedoresOrigem = R"SQL(
          from korva_fin.titulo_pagar tp
          join korva_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = tp.sequencial_titulo_pagar
          join korva_fis.conta_contabil cc on cc.conta = ctp.codigo_empenho and cc.conta = 57
          join korva_ger.grupo_empenho ge on ge.codigo_grupo_empenho = cc.codigo_grupo_empenho
         where tp.origem in ('M', 'O')
           and cc.conta = :subgrupo)SQL";

// Branch 8: the open receivables of return notes, each taking its open value off the line.
constexpr const char* kDevolucoesCompras = R"SQL(
select t.sequencial_titulo_receber documento, t.data_emissao data, cl.nome descricao,
       t.numero_titulo, t.valor valor_original, t.valor - t.aberto recebido,
       t.aberto valor_aberto, -t.aberto contribuicao
  from (select tr.sequencial_titulo_receber, tr.numero_titulo, tr.data_emissao, tr.codigo_cliente,
               tr.valor,
               korva_fin.pkg_titulo_receber.valor_aberto(tr.sequencial_titulo_receber, :data_base) aberto
          from (select distinct rr.sequencial_titulo_receber
                  from korva_fin.relacionamento_titulo_receber rr
                  join korva_mat.nota_devolucao nd on nd.sequencial_nota_saida = rr.sequencial_nota_saida) dev
          join korva_fin.titulo_receber tr on tr.sequencial_titulo_receber = dev.sequencial_titulo_receber
          join korva_fin.especie_titulo et on et.sequencial_especie_titulo = tr.sequencial_especie_titulo
         where tr.origem = 'D'
           and (tr.data_baixa is null or tr.data_baixa > :data_base)
           and (tr.codigo_empresa_local = :codigo_empresa_local or (:codigo_empresa_local = 0 and tr.codigo_empresa_local is not null))
           and tr.data_emissao between :data_inicial and :data_final
           and (tr.codigo_empresa = :codigo_empresa or (:codigo_empresa = 0 and tr.codigo_empresa is not null))) t
  left join korva_fin.cliente cl on cl.codigo_cliente = t.codigo_cliente
 where t.aberto <> 0
)SQL";

// Branch 9: each customer advance still open at the base date with its value, and each
// receipt, post-dated cheque or return that identified part of it by then.
constexpr const char* kAdiantamentoClientes = R"SQL(
with creditos as (
select ci.id_credito_indefinido, ci.valor, mb.sequencial_movimento_bancario, mb.data,
       nvl(cl.nome, mb.documento) descricao
  from korva_fin.credito_indefinido ci
  join korva_fin.movimento_bancario mb on mb.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
  join korva_fin.conta_corrente cc on cc.sequencial_conta_corrente = mb.sequencial_conta_corrente
  join korva_fin.agencia ag on ag.sequencial_agencia = cc.sequencial_agencia
  join korva_fis.empresa e on e.codigo_empresa = cc.codigo_empresa
  left join korva_fin.cliente cl on cl.codigo_cliente = ci.codigo_cliente
 where ci.tipo = 'A'
   and ci.valor is not null
   and mb.data between :DATA_INICIAL and :DATA_FINAL
   and mb.data <= :DATA_BASE
   and (cc.codigo_empresa = :CODIGO_EMPRESA or (:CODIGO_EMPRESA = 0 and cc.codigo_empresa is not null))
   and ((ci.data_identificacao is null and ci.usuario_estorno is null)
        or ci.data_identificacao > :DATA_BASE))
select c.id_credito_indefinido documento, c.data, c.descricao, 'CREDITO' movimento,
       c.valor valor_credito, null valor_identificado, c.valor contribuicao
  from creditos c
union all
select c.id_credito_indefinido, rt.data, c.descricao, 'RECEBIMENTO DE TITULO', null,
       rt.valor_liquido, -rt.valor_liquido
  from creditos c
  join korva_fin.recebimento_titulo rt on rt.sequencial_movimento_bancario = c.sequencial_movimento_bancario
 where rt.data <= :DATA_BASE
   and rt.valor_liquido <> 0
union all
select c.id_credito_indefinido, cp.data, c.descricao, 'CHEQUE PRE-DATADO', null,
       cp.valor_liquido, -cp.valor_liquido
  from creditos c
  join korva_fin.movimento_cheque_pre cp on cp.sequencial_movimento_bancario = c.sequencial_movimento_bancario
 where cp.data <= :DATA_BASE
   and cp.valor_liquido <> 0
union all
select c.id_credito_indefinido, md.data, c.descricao, 'DEVOLUCAO', null,
       md.valor, -md.valor
  from creditos c
  join korva_fin.credito_identificado_devolucao cd on cd.id_credito_indefinido = c.id_credito_indefinido
  join korva_fin.movimento_bancario md on md.sequencial_movimento_bancario = cd.sequencial_movimento_bancario
 where md.data <= :DATA_BASE
   and md.valor <> 0
)SQL";

// Branch 10, around the contributions: each credit kept by the branch with its value, and each
// identification that counts against it.
constexpr const char* kCreditosHead = R"SQL(
with contribuicoes as (
select ct.fonte, ct.id_credito_indefinido, ct.valor, ct.estornado, ct.valor_identificado,
       ct.data_identificacao,
       row_number() over (partition by ct.id_credito_indefinido, ct.valor, ct.estornado
                          order by ct.data_identificacao) n,
       sum(ct.valor_identificado)
         over (partition by ct.id_credito_indefinido, ct.valor, ct.estornado) identificado_total
  from ()SQL";

constexpr const char* kCreditosTail = R"SQL(
       ) ct),
mantidos as (
select * from contribuicoes
 where valor - identificado_total > 0
   and estornado = 0)
select k.id_credito_indefinido documento, mb.data, nvl(cl.nome, mb.documento) descricao,
       'CREDITO' movimento, k.valor valor_credito, null valor_identificado,
       k.valor contribuicao
  from mantidos k
  join korva_fin.credito_indefinido ci on ci.id_credito_indefinido = k.id_credito_indefinido
  join korva_fin.movimento_bancario mb on mb.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
  left join korva_fin.cliente cl on cl.codigo_cliente = ci.codigo_cliente
 where k.n = 1
union all
select k.id_credito_indefinido, k.data_identificacao, nvl(cl.nome, mb.documento), k.fonte,
       null, k.valor_identificado, -k.valor_identificado
  from mantidos k
  join korva_fin.credito_indefinido ci on ci.id_credito_indefinido = k.id_credito_indefinido
  join korva_fin.movimento_bancario mb on mb.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
  left join korva_fin.cliente cl on cl.codigo_cliente = ci.codigo_cliente
 where k.valor_identificado <> 0
)SQL";

// Branch 11: each allocation of an open payable of the line's origin whose commitment is of an
// other-payables group, on the line's ledger account (none for an empty code). The line's
// commitments drive ("cross join" keeps that order), each reaching its allocations and their
// titles by key, instead of every title of the origin being read for one account.
constexpr const char* kDiversosPagarOrigem = R"SQL(
          from korva_ger.empenho emp
          join korva_ger.grupo_empenho ge on ge.codigo_grupo_empenho = emp.codigo_grupo_empenho
          left join korva_fis.conta_contabil cc on cc.codigo_conta_contabil = emp.codigo_conta_contabil
          cross join korva_fin.custo_titulo_pagar ctp
          cross join korva_fin.titulo_pagar tp
         where ctp.codigo_empenho = emp.codigo_empenho
           and tp.sequencial_titulo_pagar = ctp.sequencial_titulo_pagar
           and tp.origem = :origem
           and ge.tipo = 'P'
           and (cc.conta = :subgrupo or (cc.conta is null and :subgrupo is null)))SQL";

std::string adiantamentoFornecedores()
{
    return adiantamentosDoPeriodo() + kAdiantamentoFornecedoresHead +
           movimentosAdiantamentoFornecedores() + kAdiantamentoFornecedoresTail;
}

std::string creditos()
{
    return kCreditosHead + contribuicoesCreditos() + kCreditosTail;
}

std::string corpo(Ramo ramo)
{
    switch (ramo) {
    case Ramo::Bancos:
        return kBancos;
    case Ramo::Clientes:
        return kClientes;
    case Ramo::DevolucoesVendas:
        return kDevolucoesVendas;
    case Ramo::Estoques:
        return kEstoques;
    case Ramo::AdiantamentoFornecedores:
        return adiantamentoFornecedores();
    case Ramo::DiversosReceber:
        return kDiversosReceber;
    case Ramo::Fornecedores:
        return alocacoesPagar(kFornecedoresOrigem);
    case Ramo::DevolucoesCompras:
        return kDevolucoesCompras;
    case Ramo::AdiantamentoClientes:
        return kAdiantamentoClientes;
    case Ramo::Creditos:
        return creditos();
    case Ramo::DiversosPagar:
        return alocacoesPagar(kDiversosPagarOrigem);
    }
    return {};
}

} // namespace

std::string composicaoText(Ramo ramo)
{
    // A payable's rows share its date and supplier, so its key alone orders them: on a
    // suppliers' account the server reads the allocations in that order and sorts nothing.
    if (ramo == Ramo::Fornecedores || ramo == Ramo::DiversosPagar)
        return corpo(ramo) + "order by 1";
    // Each document's rows together, in date order (a bank account's carried balance before
    // its day's movements); the rounding row of a warehouse, which has no document, last.
    return corpo(ramo) + "order by 1 nulls last, 2, 3 desc";
}

} // namespace korva::balance_sheet
