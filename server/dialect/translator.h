// Front end of the embedded server: turns one Oracle-dialect statement text into the steps
// that a target engine runs. Pure text in, text out: no database here, so the same rules can
// later emit a second dialect.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korva::sql {

enum class Target { SQLite, PostgreSQL };

// A statement the front end refuses or that fails while running, in Oracle's words:
// code 942 prints as "ORA-00942: table or view does not exist". offset is the byte position
// in the original text when known, else -1.
class Error : public std::runtime_error
{
public:
    Error(int code, const std::string& message, int offset = -1);
    int code() const { return m_code; }
    int offset() const { return m_offset; }

private:
    int m_code;
    int m_offset;
};

// A dotted name as written, parts upper-cased unless quoted: KORVA.PKG_KORVA.GET_EMPRESA.
struct QualifiedName
{
    std::vector<std::string> parts;
    std::string joined() const; // parts joined with '.'
};

// How the engine serves a name the statement uses. The engine owns this table
// (its tables, session tables, server functions and procedures); the front end asks it.
struct Catalog
{
    // Target-dialect name of a table or view, or nullopt when there is none (ORA-00942).
    std::function<std::optional<std::string>(const QualifiedName&)> table;
    // Target-dialect function name of a server function or procedure, or nullopt (ORA-00904
    // for a function, PLS-00201 for a procedure). argc = -1 when written without parentheses.
    std::function<std::optional<std::string>(const QualifiedName&, int argc)> routine;
};

// One thing for the engine to run. A PL/SQL block becomes several steps in order.
struct Step
{
    enum class Kind { Query, Dml, Call, SetRole, Transaction, Ddl };
    Kind kind = Kind::Query;
    std::string text;                  // target-dialect statement; binds written as :name (lower case)
    std::vector<std::string> binds;    // distinct bind names used by text, lower case, no ':'
    std::vector<std::string> columns;  // Query: result column names as Oracle reports them
    std::vector<bool> dateColumns;     // Query: column known to hold a DATE
    std::string role, password;        // SetRole
};

struct Translation
{
    std::vector<Step> steps;
    std::vector<std::string> binds; // every distinct bind name of the statement, in first-use order
};

// Throws Error for anything it cannot translate faithfully; never guesses.
Translation translate(std::string_view oracleText, const Catalog& catalog,
                      Target target = Target::SQLite);

} // namespace korva::sql
