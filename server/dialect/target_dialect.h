// What differs between the engines the front end can emit for. The rules ask this object for
// names and markers instead of writing SQLite's spelling themselves.
#pragma once

#include "translator.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korva::sql {

// Operands of one call of a target's chain function (SQLite takes at most 127 arguments).
inline constexpr int kChainOperands = 100;

class TargetDialect
{
public:
    virtual ~TargetDialect() = default;
    virtual std::string tableName(const QualifiedName& name) const = 0;
    virtual std::string routineName(const QualifiedName& name) const = 0;
    // The name CREATE INDEX defines (an index lives in its table's schema on some targets).
    virtual std::string indexName(const QualifiedName& name) const { return tableName(name); }
    // position: 1-based place of the bind in the statement's list of distinct binds.
    virtual std::string bindMarker(const std::string& lowerName, size_t position) const = 0;
    // Target name of an Oracle built-in function (upper case), or "" to keep it as written.
    virtual std::string builtinName(std::string_view oracleUpper) const = 0;
    // Function wrapped around a divisor: real division, error on zero.
    virtual std::string divisorFunction() const = 0;
    // Decimal arithmetic for a chain of + - * / (Oracle's NUMBER is decimal; the division
    // refuses zero): called with the chain in postfix ('v' an operand, then the operators,
    // 'n' a negation) and the operands, at most kChainOperands of them per call. "" when the
    // target's own numbers are decimal: the chain stays infix, whole literals made decimal.
    virtual std::string chainFunction() const = 0;
    // Function for a || b with Oracle's NULL handling.
    virtual std::string concatFunction() const = 0;
    // Function turning a date value into a date (marks it as a date for the result columns).
    virtual std::string dateFunction() const = 0;
    // Functions fitting a value written to a NUMBER(p,s) / VARCHAR2(n) column to its type
    // (rounding to s places, ORA-01438, ORA-12899); "" when the target's types do it.
    virtual std::string numberColumnFunction() const = 0;
    virtual std::string textColumnFunction() const = 0;
    // Whether INSERT ... SELECT is fitted too (through a common table expression, whose
    // columns some targets type as text where the query leaves them open: a bind, a NULL).
    virtual bool fitsQueries() const { return true; }
    // SYSDATE and user inside DDL (a view, a default), where binds are not allowed.
    virtual std::string sessionNow() const = 0;
    virtual std::string sessionUser() const = 0;
    // The target's spelling of an Oracle column type in CREATE TABLE (upper-case name, the
    // text inside its parentheses or ""), or "" to keep it as written.
    virtual std::string columnType(std::string_view oracleUpper, std::string_view args) const
    {
        (void)oracleUpper;
        (void)args;
        return {};
    }
    // Whether decode(...) and nvl2(...) are written as CASE expressions rather than calls.
    virtual bool conditionalsAsCase() const { return false; }
    // INSERT ... VALUES into a session table that reads text in the session's national format:
    // its columns in order, each with the function converting what is written to it ("" for
    // none); empty for any other table (target name, upper case).
    virtual std::vector<std::pair<std::string, std::string>>
    convertedColumns(std::string_view targetTableUpper) const
    {
        (void)targetTableUpper;
        return {};
    }
    // Whether every select-list item of the outer query is aliased with its Oracle name
    // (quoted), because the target folds unquoted names to lower case.
    virtual bool aliasEveryColumn() const { return false; }
    // Whether a sub-select in FROM must have an alias (one is made where Oracle has none).
    virtual bool namesSubqueries() const { return false; }
};

std::unique_ptr<TargetDialect> makeTarget(Target target);

} // namespace korva::sql
