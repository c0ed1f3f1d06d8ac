// The foundation's server routines as PostgreSQL functions, with the rules of
// foundation_functions.cpp and posting_module.cpp. The session's state lives in custom settings
// (korva.empresa, korva.user, korva.nls_*), its private tables in pg_temp: the routines that use
// those tables are PL/pgSQL, whose statements are checked when they run, in the session that
// created them, rather than when the function is made. Oracle errors are raised through
// korva_rt.raise_ora.
#include "foundation.h"

namespace korva::server::foundation {

const char* const kPgFunctionStatements[] = {
    "CREATE FUNCTION korva.pkg_korva__set_empresa(empresa numeric) RETURNS void"
    " LANGUAGE plpgsql AS $$\n"
    "BEGIN\n"
    "  IF empresa IS NULL THEN\n"
    "    PERFORM korva_rt.raise_ora(20001,"
    " 'KORVA.PKG_KORVA.SET_EMPRESA: o código da empresa deve ser informado');\n"
    "  END IF;\n"
    "  PERFORM set_config('korva.empresa', trunc(empresa)::text, false);\n"
    "END $$",

    "CREATE FUNCTION korva.pkg_korva__get_empresa() RETURNS numeric"
    " LANGUAGE sql STABLE PARALLEL SAFE AS $$"
    " SELECT nullif(current_setting('korva.empresa', true), '')::numeric $$",

    "CREATE FUNCTION korva.set_nls_parameters() RETURNS void LANGUAGE plpgsql AS $$\n"
    "BEGIN\n"
    "  PERFORM set_config('korva.nls_decimal', ',', false);\n"
    "  PERFORM set_config('korva.nls_group', '.', false);\n"
    "  PERFORM set_config('korva.nls_date_format', 'DD/MM/YYYY', false);\n"
    "END $$",

    "CREATE FUNCTION korva.permissao_empresa(empresa numeric) RETURNS numeric"
    " LANGUAGE sql STABLE PARALLEL SAFE AS $$"
    " SELECT CASE WHEN EXISTS (SELECT 1 FROM korva.usuario_empresa ue"
    " JOIN korva.usuario u ON u.usuario = ue.usuario"
    " WHERE ue.usuario = current_setting('korva.user', true) AND ue.codigo_empresa = $1"
    " AND u.ativo = 1) THEN 1 ELSE 0 END $$",

    // The first pattern the raw text matches (LIKE without an escape character, as the embedded
    // server matches), {valor} replaced by what the text quotes between its first and its last
    // single quote.
    "CREATE FUNCTION korva.pkg_erro__mensagem_erro(raw text) RETURNS text"
    " LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$\n"
    "DECLARE\n"
    "  msg text;\n"
    "  quoted text := '';\n"
    "  first integer;\n"
    "  last integer;\n"
    "  at integer;\n"
    "BEGIN\n"
    "  IF raw IS NOT NULL THEN\n"
    "    SELECT m.mensagem INTO msg FROM korva.mensagem_erro m WHERE raw LIKE m.padrao ESCAPE ''"
    " ORDER BY m.id_mensagem_erro LIMIT 1;\n"
    "  END IF;\n"
    "  IF msg IS NULL THEN\n"
    "    RETURN 'Ocorreu um erro não previsto no banco de dados.' || chr(10) ||"
    " 'Copie as informações técnicas e envie-as ao suporte.';\n"
    "  END IF;\n"
    "  first := strpos(raw, '''');\n"
    "  last := length(raw) - strpos(reverse(raw), '''') + 1;\n"
    "  IF first > 0 AND last > first THEN\n"
    "    quoted := substr(raw, first + 1, last - first - 1);\n"
    "  END IF;\n"
    "  at := strpos(msg, '{valor}');\n"
    "  IF at > 0 THEN\n"
    "    msg := substr(msg, 1, at - 1) || quoted || substr(msg, at + 7);\n"
    "  END IF;\n"
    "  RETURN msg;\n"
    "END $$",

    "CREATE FUNCTION korva_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void"
    " LANGUAGE plpgsql AS $$\n"
    "BEGIN\n"
    "  INSERT INTO pg_temp.korva_fis__inconsistencia_contabilizacao"
    " SELECT * FROM pg_temp.korva_fis__inconsistencia_pendente;\n"
    "END $$",

    "CREATE FUNCTION korva_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void"
    " LANGUAGE plpgsql AS $$\n"
    "BEGIN\n"
    "  DELETE FROM pg_temp.korva_fis__inconsistencia_pendente;\n"
    "END $$",

    // The failure carries the noted row in its detail, to be written back after the rollback
    // (see CONTABILIZA_LOTE in posting_module.cpp).
    "CREATE FUNCTION korva_fis.pkg_inconsistencia_contabil__contabiliza_online(empresa numeric,"
    " chave text, especie text, documento text, descricao text) RETURNS void"
    " LANGUAGE plpgsql AS $$\n"
    "DECLARE\n"
    "  kept json;\n"
    "BEGIN\n"
    "  WITH noted AS (INSERT INTO pg_temp.korva_fis__inconsistencia_pendente (codigo_empresa,"
    " data, chave, especie, documento, descricao_erro)"
    " VALUES (empresa, date_trunc('day', localtimestamp(0)), chave, especie, documento,"
    " descricao) RETURNING *) SELECT json_agg(noted) INTO kept FROM noted;\n"
    "  RAISE EXCEPTION USING ERRCODE = 'K0FIC',"
    " MESSAGE = 'CTB_ONLINE: a contabilização online encontrou inconsistências',"
    " DETAIL = 'korva_fis__inconsistencia_pendente ' || kept;\n"
    "END $$",
};

} // namespace korva::server::foundation
