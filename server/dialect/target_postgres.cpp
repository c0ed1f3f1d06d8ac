// PostgreSQL as the target dialect. Oracle's upper-case names become PostgreSQL's unquoted
// (lower-case) ones: KORVA_FIN.TITULO_RECEBER is korva_fin.titulo_receber, a package member
// KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO the function
// korva_fin.pkg_titulo_receber__valor_aberto. The session tables are TEMP tables the connection
// makes, named <schema>__<table> in pg_temp. Oracle built-ins whose meaning differs from
// PostgreSQL's are served by the functions of schema korva_rt (server/postgres/pg_runtime.cpp);
// numbers are numeric, so arithmetic stays infix.
//
// Server procedures are functions returning void, called as "SELECT f(...)" (the block
// translator writes every call that way): a module's procedure is written as
//   CREATE FUNCTION korva.pkg_korva__set_empresa(...) RETURNS void
#include "node.h"
#include "target_dialect.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korva::sql {
namespace {

std::string lowerCase(std::string_view s)
{
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Oracle's global temporary tables, private to a session.
bool isSessionTable(const QualifiedName& name)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kTables = {{
        {"KORVA", "KORVA_SESSION"},
        {"KORVA", "CLAUSULA_IN"},
        {"KORVA_FIS", "INCONSISTENCIA_CONTABILIZACAO"},
        {"KORVA_FIS", "INCONSISTENCIA_PENDENTE"},
    }};
    if (name.parts.size() != 2)
        return false;
    const std::string schema = upper(name.parts[0]), table = upper(name.parts[1]);
    return std::any_of(kTables.begin(), kTables.end(),
                       [&](const auto& t) { return t.first == schema && t.second == table; });
}

class PostgresTarget : public TargetDialect
{
public:
    std::string tableName(const QualifiedName& name) const override
    {
        if (isSessionTable(name))
            return "pg_temp." + lowerCase(name.parts[0]) + "__" + lowerCase(name.parts[1]);
        if (name.parts.size() == 1 && upper(name.parts[0]) == "SESSION_ROLES")
            return "pg_temp.session_roles";
        std::string out;
        for (size_t i = 0; i < name.parts.size(); ++i) {
            if (i)
                out += '.';
            out += lowerCase(name.parts[i]);
        }
        return out;
    }
    std::string routineName(const QualifiedName& name) const override
    {
        std::string out = lowerCase(name.parts[0]);
        for (size_t i = 1; i < name.parts.size(); ++i) {
            out += i == 1 ? "." : "__";
            out += lowerCase(name.parts[i]);
        }
        return out;
    }
    std::string indexName(const QualifiedName& name) const override
    {
        return lowerCase(name.parts.back());
    }
    std::string bindMarker(const std::string&, size_t position) const override
    {
        return "$" + std::to_string(position);
    }
    std::string builtinName(std::string_view u) const override
    {
        static constexpr std::array<std::pair<std::string_view, std::string_view>, 34> kMap = {{
            {"NVL", "COALESCE"},
            {"NVL2", "korva_rt.nvl2"},
            {"SUBSTR", "korva_rt.substr"},
            {"ROUND", "korva_rt.round"},
            {"TRUNC", "korva_rt.trunc"},
            {"TO_DATE", "korva_rt.to_date"},
            {"TO_CHAR", "korva_rt.to_char"},
            {"TO_NUMBER", "korva_rt.to_number"},
            {"UPPER", "korva_rt.upper"},
            {"LOWER", "korva_rt.lower"},
            {"INITCAP", "korva_rt.initcap"},
            {"INSTR", "korva_rt.instr"},
            {"LPAD", "korva_rt.lpad"},
            {"RPAD", "korva_rt.rpad"},
            {"TRIM", "korva_rt.trim"},
            {"LTRIM", "korva_rt.ltrim"},
            {"RTRIM", "korva_rt.rtrim"},
            {"REPLACE", "korva_rt.replace"},
            {"MOD", "korva_rt.mod"},
            {"FLOOR", "korva_rt.floor"},
            {"CEIL", "korva_rt.ceil"},
            {"POWER", "korva_rt.power"},
            {"SIGN", "korva_rt.sign"},
            {"ADD_MONTHS", "korva_rt.add_months"},
            {"LAST_DAY", "korva_rt.last_day"},
            {"MONTHS_BETWEEN", "korva_rt.months_between"},
            {"LENGTH", "korva_rt.length"},
            {"CHR", "korva_rt.chr"},
            {"ASCII", "korva_rt.ascii"},
            {"CONCAT", "korva_rt.concat"},
            {"SQRT", "korva_rt.sqrt"},
            {"ABS", "korva_rt.abs"},
            {"GREATEST", "korva_rt.greatest"},
            {"LEAST", "korva_rt.least"},
        }};
        auto it =
            std::find_if(kMap.begin(), kMap.end(), [&](const auto& p) { return p.first == u; });
        return it == kMap.end() ? std::string() : std::string(it->second);
    }
    std::string divisorFunction() const override { return "korva_rt.divisor"; }
    std::string chainFunction() const override { return {}; }
    std::string concatFunction() const override { return "korva_rt.concat"; }
    std::string dateFunction() const override { return "korva_rt.date_value"; }
    std::string numberColumnFunction() const override { return "korva_rt.fit_number"; }
    std::string textColumnFunction() const override { return "korva_rt.fit_text"; }
    // PostgreSQL's own types check what INSERT ... SELECT writes (without the column's name).
    bool fitsQueries() const override { return false; }
    std::string sessionNow() const override { return "korva_rt.sysdate()"; }
    std::string sessionUser() const override { return "korva_rt.session_user()"; }
    std::string columnType(std::string_view u, std::string_view args) const override
    {
        const std::string a(args);
        if (u == "VARCHAR2" || u == "VARCHAR" || u == "NVARCHAR2" || u == "CHAR" || u == "NCHAR" ||
            u == "CHARACTER")
            return (a.empty() ? std::string("text") : "varchar(" + a + ")") + " COLLATE \"C\"";
        if (u == "CLOB" || u == "NCLOB" || u == "LONG")
            return "text COLLATE \"C\"";
        if (u == "NUMBER" || u == "NUMERIC" || u == "DECIMAL" || u == "DEC")
            return a.empty() ? "numeric" : "numeric(" + a + ")";
        if (u == "INTEGER" || u == "INT" || u == "SMALLINT")
            return "numeric(38,0)"; // Oracle's INTEGER is NUMBER(38): a fraction is rounded
        if (u == "FLOAT")
            return "numeric";
        if (u == "DATE")
            return "timestamp(0) without time zone";
        if (u == "BLOB" || u == "RAW")
            return "bytea";
        return {};
    }
    bool conditionalsAsCase() const override { return true; }
    // Oracle converts text written to KORVA.CLAUSULA_IN's number and date by the session's
    // national settings (the embedded server's session trigger does the same).
    std::vector<std::pair<std::string, std::string>>
    convertedColumns(std::string_view table) const override
    {
        if (table != "PG_TEMP.KORVA__CLAUSULA_IN")
            return {};
        return {{"CHAVE", ""},
                {"NUMERO", "korva_rt.session_number"},
                {"DATA", "korva_rt.nls_date"},
                {"CARACTER", ""}};
    }
    bool aliasEveryColumn() const override { return true; }
    bool namesSubqueries() const override { return true; }
};

} // namespace

std::unique_ptr<TargetDialect> makePostgresTarget()
{
    return std::make_unique<PostgresTarget>();
}

} // namespace korva::sql
