// SQLite as the target dialect. Server objects keep their Oracle names with "__" between the
// parts (KORVA_FIS.EMPRESA is the table KORVA_FIS__EMPRESA), because one SQLite database holds
// all schemas: attached databases would forbid views that span schemas. Oracle built-ins whose
// meaning differs from SQLite's are served by the engine's KORVA_* functions.
#include "target_dialect.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korva::sql {

std::unique_ptr<TargetDialect> makePostgresTarget(); // target_postgres.cpp

namespace {

std::string joinParts(const QualifiedName& name)
{
    std::string out;
    for (size_t i = 0; i < name.parts.size(); ++i) {
        if (i)
            out += "__";
        out += name.parts[i];
    }
    return out;
}

class SqliteTarget : public TargetDialect
{
public:
    std::string tableName(const QualifiedName& name) const override { return joinParts(name); }
    std::string routineName(const QualifiedName& name) const override { return joinParts(name); }
    std::string bindMarker(const std::string& lowerName, size_t) const override
    {
        return ":k_" + lowerName;
    }
    std::string builtinName(std::string_view u) const override
    {
        static constexpr std::array<std::pair<std::string_view, std::string_view>, 35> kMap = {{
            {"NVL", "COALESCE"},
            {"NVL2", "KORVA_NVL2"},
            {"DECODE", "KORVA_DECODE"},
            {"SUBSTR", "KORVA_SUBSTR"},
            {"ROUND", "KORVA_ROUND"},
            {"TRUNC", "KORVA_TRUNC"},
            {"TO_DATE", "KORVA_TO_DATE"},
            {"TO_CHAR", "KORVA_TO_CHAR"},
            {"TO_NUMBER", "KORVA_TO_NUMBER"},
            {"UPPER", "KORVA_UPPER"},
            {"LOWER", "KORVA_LOWER"},
            {"INITCAP", "KORVA_INITCAP"},
            {"INSTR", "KORVA_INSTR"},
            {"LPAD", "KORVA_LPAD"},
            {"RPAD", "KORVA_RPAD"},
            {"TRIM", "KORVA_TRIM"},
            {"LTRIM", "KORVA_LTRIM"},
            {"RTRIM", "KORVA_RTRIM"},
            {"REPLACE", "KORVA_REPLACE"},
            {"GREATEST", "MAX"},
            {"LEAST", "MIN"},
            {"MOD", "KORVA_MOD"},
            {"FLOOR", "KORVA_FLOOR"},
            {"CEIL", "KORVA_CEIL"},
            {"POWER", "KORVA_POWER"},
            {"SIGN", "KORVA_SIGN"},
            {"ADD_MONTHS", "KORVA_ADD_MONTHS"},
            {"LAST_DAY", "KORVA_LAST_DAY"},
            {"MONTHS_BETWEEN", "KORVA_MONTHS_BETWEEN"},
            {"LENGTH", "KORVA_LENGTH"},
            {"CHR", "CHAR"},
            {"ASCII", "UNICODE"},
            {"CONCAT", "KORVA_CONCAT"},
            {"SQRT", "KORVA_SQRT"},
            {"ABS", "ABS"},
        }};
        auto it =
            std::find_if(kMap.begin(), kMap.end(), [&](const auto& p) { return p.first == u; });
        return it == kMap.end() ? std::string() : std::string(it->second);
    }
    std::string divisorFunction() const override { return "KORVA_DIVISOR"; }
    std::string chainFunction() const override { return "KORVA_CHAIN"; }
    std::string concatFunction() const override { return "KORVA_CONCAT"; }
    std::string dateFunction() const override { return "KORVA_DATE"; }
    std::string numberColumnFunction() const override { return "KORVA_FIT_NUMBER"; }
    std::string textColumnFunction() const override { return "KORVA_FIT_TEXT"; }
    std::string sessionNow() const override { return "KORVA_NOW()"; }
    std::string sessionUser() const override { return "KORVA_SESSION_USER()"; }
};

} // namespace

std::unique_ptr<TargetDialect> makeTarget(Target target)
{
    if (target == Target::SQLite)
        return std::make_unique<SqliteTarget>();
    return makePostgresTarget();
}

} // namespace korva::sql
