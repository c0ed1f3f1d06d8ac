// The online accounting posting of the demo: documents grouped in posting lots, each document
// either postable or carrying the reason the posting rule rejects it. Posting a lot online notes
// the rejected documents as the session's pending inconsistencies and fails with the CTB_ONLINE
// marker, which is what the module's error dialog reacts to; GRAVA_INCONSISTENCIA then records
// them (see foundation_functions.cpp).
#include "../engine/registry.h"
#include "../engine/session.h"

#include <sqlite3.h>

#include <array>
#include <string>

namespace korva::server {
namespace posting {
namespace {

const char* const kCreateStatements[] = {
    "CREATE TABLE KORVA_FIS.DOCUMENTO_CONTABIL (NUMERO_LOTE NUMBER(6) NOT NULL, CODIGO_EMPRESA "
    "NUMBER(4) NOT NULL, DATA DATE NOT NULL, CHAVE VARCHAR2(60) NOT NULL, ESPECIE VARCHAR2(10) NOT "
    "NULL, DOCUMENTO VARCHAR2(30) NOT NULL, VALOR NUMBER(15,2) NOT NULL, REJEICAO VARCHAR2(4000), "
    "PRIMARY KEY (NUMERO_LOTE, CHAVE))",
};

Value contabilizaLote(Session& s, const Args& a)
{
    if (a.isNull(0))
        throw sql::Error(20101, "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_LOTE: o número "
                                "do lote deve ser informado");
    const int64_t lote = a.clamped(0, -999999999, 999999999);
    sqlite3_stmt* st = s.cached(
        "INSERT INTO KORVA_FIS__INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
        "DOCUMENTO, DESCRICAO_ERRO) SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, "
        "REJEICAO FROM KORVA_FIS__DOCUMENTO_CONTABIL WHERE NUMERO_LOTE = ?1 AND REJEICAO IS NOT "
        "NULL ORDER BY DATA, ESPECIE, CHAVE");
    sqlite3_bind_int64(st, 1, lote);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        throwSqliteError(s.handle(), rc);
    const int rejected = sqlite3_changes(s.handle());
    if (rejected > 0)
        throw sql::Error(20100, "CTB_ONLINE: a contabilização online do lote " +
                                    std::to_string(lote) + " encontrou " +
                                    std::to_string(rejected) + " inconsistência(s)");
    return {};
}

// The same rule on PostgreSQL. There a failing statement takes its writes with it, the noted
// inconsistencies included, so the failure carries them in its detail (the session table's name,
// a blank, the rows as a JSON array) for the connection to write back after the rollback, as
// the embedded server keeps them. 'K0FIC' is ORA-20100 (korva_rt.raise_ora's code), raised here
// directly because raise_ora sets no detail.
const char* const kPgFunctionStatements[] = {
    "CREATE FUNCTION korva_fis.pkg_inconsistencia_contabil__contabiliza_lote(lote numeric)"
    " RETURNS void LANGUAGE plpgsql AS $$\n"
    "DECLARE\n"
    "  n numeric := trunc(lote);\n"
    "  rejected bigint;\n"
    "  kept json;\n"
    "BEGIN\n"
    "  IF lote IS NULL THEN\n"
    "    PERFORM korva_rt.raise_ora(20101, 'KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_LOTE:"
    " o número do lote deve ser informado');\n"
    "  END IF;\n"
    "  WITH noted AS (INSERT INTO pg_temp.korva_fis__inconsistencia_pendente (codigo_empresa,"
    " data, chave, especie, documento, descricao_erro) SELECT d.codigo_empresa, d.data, d.chave,"
    " d.especie, d.documento, d.rejeicao FROM korva_fis.documento_contabil d"
    " WHERE d.numero_lote = n AND d.rejeicao IS NOT NULL"
    " ORDER BY d.data, d.especie COLLATE \"C\", d.chave COLLATE \"C\" RETURNING *)"
    " SELECT count(*), json_agg(noted ORDER BY noted.data, noted.especie COLLATE \"C\","
    " noted.chave COLLATE \"C\") INTO rejected, kept FROM noted;\n"
    "  IF rejected > 0 THEN\n"
    "    RAISE EXCEPTION USING ERRCODE = 'K0FIC', MESSAGE = 'CTB_ONLINE: a contabilização online"
    " do lote ' || n || ' encontrou ' || rejected || ' inconsistência(s)',"
    " DETAIL = 'korva_fis__inconsistencia_pendente ' || kept;\n"
    "  END IF;\n"
    "END $$",
};

constexpr std::array kFunctions = {
    FunctionDef{"KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_LOTE", 1, contabilizaLote},
};

struct Document
{
    int lote;
    int empresa;
    const char* data;
    const char* chave;
    const char* especie;
    const char* documento;
    double valor;
    const char* rejeicao; // null: the posting rule accepts it
};

// Lot 1 fails: three rejected documents (one reason longer than 250 characters, two on one date
// so their order shows) beside one accepted. Lot 2 posts cleanly.
constexpr const char* kLongReason =
    "Não foi possível contabilizar a nota fiscal de entrada: o item 3 (código 004512, "
    "Rolamento 6204 ZZ) pertence ao grupo de estoque 12, que não tem conta contábil de estoque "
    "cadastrada para a empresa 1 no plano de contas vigente em 10/03/2025; o lançamento de débito "
    "ficaria sem conta e a partida dobrada não fecha (débito 1.250,00, crédito 1.312,50). "
    "Cadastre a conta do grupo no parâmetro contábil de materiais e contabilize o lote novamente.";

constexpr Document kDocuments[] = {
    {1, 1, "2025-03-10", "NFE-000123-1", "NFE", "000123", 1312.50, kLongReason},
    {1, 1, "2025-03-10", "DUP-000123-1", "DUP", "000123/1", 1312.50,
     "Conta contábil do fornecedor 88 não informada no cadastro."},
    {1, 1, "2025-03-08", "REC-004410-2", "REC", "004410", 540.00,
     "Histórico padrão 17 inexistente para o tipo de recebimento."},
    {1, 1, "2025-03-09", "NFS-000871-1", "NFS", "000871", 2200.00, nullptr},
    {2, 1, "2025-04-02", "NFS-000902-1", "NFS", "000902", 980.00, nullptr},
};

void seedDemo(Session& s)
{
    for (const Document& d : kDocuments)
        s.execute("INSERT INTO KORVA_FIS.DOCUMENTO_CONTABIL (NUMERO_LOTE, CODIGO_EMPRESA, DATA, "
                  "CHAVE, ESPECIE, DOCUMENTO, VALOR, REJEICAO) VALUES (:l, :e, TO_DATE(:d, "
                  "'YYYY-MM-DD'), :c, :s, :n, :v, :r)",
                  {{"l", d.lote},
                   {"e", d.empresa},
                   {"d", d.data},
                   {"c", d.chave},
                   {"s", d.especie},
                   {"n", d.documento},
                   {"v", d.valor},
                   {"r", d.rejeicao ? Value(d.rejeicao) : Value()}});
}

} // namespace
} // namespace posting

const SchemaModule& postingModule()
{
    static const SchemaModule module{
        "posting",
        posting::kCreateStatements,
        posting::kFunctions,
        posting::seedDemo,
        // The synthetic data set keeps the demo lots, so the error path can be tried on it too.
        [](Session& s, int) { posting::seedDemo(s); },
        {},
        nullptr,
        posting::kPgFunctionStatements,
    };
    return module;
}

} // namespace korva::server
