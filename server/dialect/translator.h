// Front end of the embedded server: turns one Oracle-dialect statement text into the steps
// that a target engine runs. Pure text in, text out: no database here, so the same rules can
// later emit a second dialect (see TargetDialect).
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korva::sql {

enum class Target
{
    SQLite,
    PostgreSQL
};

// A statement the front end refuses or that fails while running, in Oracle's words:
// code 942 prints as "ORA-00942: table or view does not exist". offset is the byte position
// in the original text when known, else -1. Codes above 99999 are not used; PL/SQL errors
// travel as ORA-06550 with the PLS text in the message.
class Error : public std::runtime_error
{
public:
    Error(int code, const std::string& message, int offset = -1);
    int code() const { return m_code; }
    int offset() const { return m_offset; }
    // "ORA-00942: table or view does not exist"
    static std::string format(int code, const std::string& message);

private:
    int m_code;
    int m_offset;
};

// Oracle's codes for the server's limits. A statement nested past what the server parses gets
// ORA-00036, Oracle's own code for a nesting depth past its maximum; one longer than the server
// takes gets ORA-04031, Oracle's code for a statement its shared memory cannot hold; too many
// arguments for one function call is ORA-00939, as on Oracle.
inline constexpr int kNestedTooDeeply = 36;
inline constexpr int kStatementTooLarge = 4031;
inline constexpr int kTooManyArguments = 939;

// The longest statement the front end takes: 1 MiB of text and 262,144 tokens (words, numbers,
// signs, blanks and comments each count), thirty times the balance sheet's query. Past either
// it is refused before any tree is built, so the memory a statement takes stays a fixed
// multiple of the limits, however long the text a caller hands in.
inline constexpr size_t kMaxStatementBytes = size_t{1} << 20;
inline constexpr size_t kMaxStatementTokens = size_t{1} << 18;
// ORA-04031 for a statement past those limits; bytes is its length when that is the reason.
[[noreturn]] void throwStatementTooLarge(size_t bytes);

// A dotted name as written, parts upper-cased unless quoted: KORVA.PKG_KORVA.GET_EMPRESA.
struct QualifiedName
{
    std::vector<std::string> parts;
    std::string joined() const; // parts joined with '.'
};

// The schemas the server owns; a dotted name starting with one of them is a table (in a FROM
// position) or a server routine (in an expression).
bool isServerSchema(std::string_view upperName);

// One thing for the engine to run. A PL/SQL block becomes several steps in order.
struct Step
{
    enum class Kind
    {
        Query,
        Dml,
        Call,
        SetRole,
        Transaction,
        Ddl
    };
    Kind kind = Kind::Query;
    std::string text; // target-dialect statement; binds written by the target's bindMarker
    std::vector<std::string> binds; // distinct bind names used by text, lower case, no ':'
    std::string role, password;     // SetRole
    // PostgreSQL: the outer select list holds a '*' (or 't.*'), whose columns PostgreSQL names
    // as the tables were created, in lower case; every other column carries its Oracle name as
    // a quoted alias. The connection gives a name without capitals in capitals.
    bool starColumns = false;
    // A query that joins answer sets (SchemaHints::inlineRoutines): the same query reading the
    // routines per row instead, for the engine to run when its plan costs less (a query over a
    // few keys); "" when the query joins none.
    std::string perRow;
    // The query with its answer sets as PostgreSQL is to cost it: without the calls that answer
    // a key a set lacks, which run for few rows but which the planner costs for every row.
    std::string costedWithSets;
};

struct Translation
{
    std::vector<Step> steps;
    std::vector<std::string> binds; // every distinct user bind name, in first-use order
    bool block = false;             // a PL/SQL block: the engine runs its steps atomically
};

// Hidden binds the engine fills itself on every execution.
inline constexpr const char* kSysdateBind = "korva_sysdate";
inline constexpr const char* kUserBind = "korva_user";

// What a column's declared type limits: NUMBER(p,s) (also NUMBER(*,s), NUMBER(p), INTEGER)
// rounds a number to s places and holds at most p - s digits before the point; VARCHAR2(n)
// (also VARCHAR(n), CHAR(n), with BYTE or CHAR) holds at most n characters. NUMBER without
// precision, DATE, BLOB and anything else limit nothing here.
struct ColumnLimit
{
    enum class Kind
    {
        None,
        Number,
        Text
    };
    Kind kind = Kind::None;
    int precision = 0, scale = 0; // Number
    int length = 0;               // Text
};
ColumnLimit columnLimit(std::string_view declaredType);

// A server function whose body is one query of one row and column over its arguments ($1, $2,
// ... in the target's text), returning resultType.
struct InlineRoutine
{
    std::string name; // target name: korva_fin.pkg_titulo_receber__valor_aberto
    std::vector<std::string> argumentTypes;
    std::string resultType;
    std::string body;
    bool strict = true; // NULL for a NULL argument without reading the body
    // Optional, for a strict routine: its answers for every key at once, given its other
    // arguments ($n as in body, never a key's): a query of columns "K1", "K2", ... (the key
    // arguments, in keyArguments' order) and "V", at most one row per key. A key it lacks is
    // answered by a call of the function.
    std::string answerSet;
    std::vector<size_t> keyArguments; // 1-based
};

// What the engine tells the front end about its tables: the names of columns declared DATE
// (in any table), so that function arguments that are such columns are marked as dates
// (trunc(d), max(d) or nvl(d, ...) still come back as dates); and the columns of every table
// with a limited column, so that what INSERT and UPDATE write to them is fitted to their types.
struct SchemaHints
{
    std::set<std::string> dateColumns; // upper case
    struct Column
    {
        std::string name; // upper case
        ColumnLimit limit;
    };
    std::map<std::string, std::vector<Column>> limitedTables; // target name, upper case
    // Server functions that a statement reads as a sub-select of their own body, so that the
    // server plans the body with the statement instead of starting a function for every row
    // (target name, as the translator spells the call).
    std::map<std::string, InlineRoutine> inlineRoutines;
};

// Throws Error for anything it cannot translate faithfully; never guesses.
Translation translate(std::string_view oracleText, Target target = Target::SQLite,
                      const SchemaHints* hints = nullptr);

// Target names of server objects (the engine registers its functions under these).
std::string targetTableName(const QualifiedName& name, Target target = Target::SQLite);
std::string targetRoutineName(const QualifiedName& name, Target target = Target::SQLite);
// Turns a target name found in an engine message back into the Oracle name
// (KORVA_FIS__EMPRESA gives KORVA_FIS.EMPRESA).
std::string oracleName(std::string_view targetName);

} // namespace korva::sql
