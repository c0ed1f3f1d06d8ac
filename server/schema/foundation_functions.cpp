// The foundation's server routines: the session's company (KORVA.PKG_KORVA), national-language
// settings, the per-user company permission, the translation of error texts into user
// messages, and the accounting inconsistency procedures.
#include "foundation.h"

#include "../dialect/translator.h"
#include "../engine/session.h"

#include <sqlite3.h>

#include <array>
#include <string>
#include <string_view>

namespace korva::server::foundation {
namespace {

Value setEmpresa(Session& s, const Args& a)
{
    if (a.isNull(0))
        throw sql::Error(20001,
                         "KORVA.PKG_KORVA.SET_EMPRESA: o código da empresa deve ser informado");
    // The code is limited to ±999999999 before it is stored. A null argument is rejected above
    // with 20001, the code that message pattern 170 translates.
    s.setCompany(a.clamped(0, -999999999, 999999999));
    return {};
}

Value getEmpresa(Session& s, const Args&)
{
    // A company of 0 reads back as NULL, so SET_EMPRESA(0) then GET_EMPRESA gives NULL, as if no
    // company had been set.
    return s.company() ? Value(s.company()) : Value();
}

Value setNlsParameters(Session& s, const Args&)
{
    // These are the same decimal, group and date settings that the PostgreSQL
    // korva.set_nls_parameters stores in korva.nls_*.
    s.nls().decimal = ',';
    s.nls().group = '.';
    s.nls().dateFormat = "DD/MM/YYYY";
    return {};
}

void runOrThrow(Session& s, sqlite3_stmt* st)
{
    int rc;
    // Steps through and discards every row until the statement ends. The statement is reset before
    // the error is thrown as well, so the cached statement can run again after a failure.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        throwSqliteError(s.handle(), rc);
    }
    sqlite3_reset(st);
}

Value permissaoEmpresa(Session& s, const Args& a)
{
    // A NULL company has no permission; the answer is the integer 0, not NULL.
    if (a.isNull(0))
        return int64_t{0};
    // Returns 1 only when the session's user holds the company and the user is active. The company
    // is bound as a double taken from the argument's number, and a single step is enough to know
    // whether any row exists.
    sqlite3_stmt* st = s.cached(
        "SELECT 1 FROM KORVA__USUARIO_EMPRESA ue JOIN KORVA__USUARIO u ON u.USUARIO = ue.USUARIO "
        "WHERE ue.USUARIO = ?1 AND ue.CODIGO_EMPRESA = ?2 AND u.ATIVO = 1");
    sqlite3_bind_text(st, 1, s.user().c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 2, a.number(0));
    const bool ok = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_reset(st);
    return int64_t{ok ? 1 : 0};
}

constexpr const char* kDefaultMessage = "Ocorreu um erro não previsto no banco de dados.\n"
                                        "Copie as informações técnicas e envie-as ao suporte.";

// The value a conversion error quotes: "'4,8' não é um valor inteiro válido" quotes 4,8. From
// the first quote to the last, so a value holding a quote stays whole.
std::string quotedValue(const std::string& raw)
{
    const size_t first = raw.find('\'');
    const size_t last = raw.rfind('\'');
    return first == std::string::npos || last == first ? std::string()
                                                       : raw.substr(first + 1, last - first - 1);
}

// A NULL text, or one that no pattern matches, gets kDefaultMessage. Otherwise the lowest-id
// matching message is used, and its first {valor} is replaced by quotedValue of the raw text. A
// raw text with a single quote, or none, fills {valor} with an empty string.
Value mensagemErro(Session& s, const Args& a)
{
    if (a.isNull(0))
        return kDefaultMessage;
    sqlite3_stmt* st = s.cached("SELECT MENSAGEM FROM KORVA__MENSAGEM_ERRO WHERE ?1 LIKE PADRAO "
                                "ORDER BY ID_MENSAGEM_ERRO LIMIT 1");
    const std::string raw = a.text(0);
    sqlite3_bind_text(st, 1, raw.c_str(), static_cast<int>(raw.size()), SQLITE_TRANSIENT);
    std::string out = kDefaultMessage;
    if (sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_reset(st);
    static constexpr std::string_view kValor = "{valor}";
    if (const size_t at = out.find(kValor); at != std::string::npos)
        out.replace(at, kValor.size(), quotedValue(raw));
    return out;
}

Value gravaInconsistencia(Session& s, const Args&)
{
    // Copies the pending rows without clearing them. ZERA_INCONSISTENCIA must be called to empty
    // the pending table, or a second call copies them again.
    runOrThrow(s, s.cached("INSERT INTO KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO "
                           "SELECT * FROM KORVA_FIS__INCONSISTENCIA_PENDENTE"));
    return {};
}

Value zeraInconsistencia(Session& s, const Args&)
{
    runOrThrow(s, s.cached("DELETE FROM KORVA_FIS__INCONSISTENCIA_PENDENTE"));
    return {};
}

// Stands in for the online posting that fails: notes one inconsistency of the session's
// posting (company, key, species, document, description) and fails with the CTB_ONLINE marker.
Value contabilizaOnline(Session& s, const Args& a)
{
    sqlite3_stmt* st = s.cached("INSERT INTO KORVA_FIS__INCONSISTENCIA_PENDENTE "
                                "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    sqlite3_bind_double(st, 1, a.number(0));
    // s.now() is cut to a whole number, which drops the time of day, like date_trunc('day', ...)
    // in the PostgreSQL version.
    sqlite3_bind_double(st, 2, static_cast<double>(static_cast<int64_t>(s.now())));
    // Arguments 1 to 4 (key, species, document and description) fill parameters 3 to 6. The insert
    // finishes before the throw, so the row stays pending when the error is raised.
    for (int i = 1; i <= 4; ++i) {
        const std::string t = a.text(i);
        sqlite3_bind_text(st, i + 2, t.c_str(), -1, SQLITE_TRANSIENT);
    }
    runOrThrow(s, st);
    throw sql::Error(20100, "CTB_ONLINE: a contabilização online encontrou inconsistências");
}

// The numbers are argument counts. CONTABILIZA_ONLINE's 5 match contabilizaOnline, which reads one
// number and then four texts.
constexpr std::array kFunctions = {
    FunctionDef{"KORVA.PKG_KORVA.SET_EMPRESA", 1, setEmpresa},
    FunctionDef{"KORVA.PKG_KORVA.GET_EMPRESA", 0, getEmpresa},
    FunctionDef{"KORVA.SET_NLS_PARAMETERS", 0, setNlsParameters},
    FunctionDef{"KORVA.PERMISSAO_EMPRESA", 1, permissaoEmpresa},
    FunctionDef{"KORVA.PKG_ERRO.MENSAGEM_ERRO", 1, mensagemErro},
    FunctionDef{"KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0,
                gravaInconsistencia},
    FunctionDef{"KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, zeraInconsistencia},
    FunctionDef{"KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE", 5, contabilizaOnline},
};

} // namespace

std::span<const FunctionDef> functions()
{
    // The span points into the static array, so it stays valid for the life of the program.
    return kFunctions;
}

} // namespace korva::server::foundation

namespace korva::server {

const SchemaModule& foundationModule()
{
    // The fields are positional and built once, on first call; entry order must follow
    // SchemaModule's layout, as postingModule's does, with the session statements sixth and
    // nullptr seventh.
    static const SchemaModule module{
        "foundation",
        foundation::kCreateStatements,
        foundation::functions(),
        foundation::seedDemo,
        foundation::seedScale,
        foundation::kSessionStatements,
        nullptr,
        foundation::kPgFunctionStatements,
        foundation::kPgSessionStatements,
    };
    return module;
}

} // namespace korva::server
