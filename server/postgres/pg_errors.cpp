// Which Oracle error stands for each PostgreSQL failure: the code Oracle gives the same cause,
// the one the embedded server gives it too, so the error patterns of KORVA.MENSAGEM_ERRO work
// on both backends. Our own PL/pgSQL raises 'K' and the Oracle code in four base-36 digits.
#include "pg_errors.h"

#include <libpq-fe.h>

#include <cctype>

namespace korva::server {
namespace {

bool startsWith(std::string_view s, std::string_view p)
{
    return s.substr(0, p.size()) == p;
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// ORA-20100 arrives as 'K0FIC'; -1 for any other SQLSTATE.
int oracleCodeOf(const std::string& sqlstate)
{
    if (sqlstate.size() != 5 || sqlstate[0] != 'K')
        return -1;
    int n = 0;
    for (size_t i = 1; i < 5; ++i) {
        const char c = sqlstate[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'Z')
            d = c - 'A' + 10;
        else
            return -1;
        n = n * 36 + d;
    }
    return n;
}

// The name a message quotes ("relation \"korva.x\" does not exist"), or the whole message when
// it quotes none. Only used to name the object, never to choose the error.
std::string quotedName(const std::string& m)
{
    const size_t open = m.find('"');
    const size_t close = open == std::string::npos ? open : m.find('"', open + 1);
    return close == std::string::npos ? m : m.substr(open + 1, close - open - 1);
}

// A name PostgreSQL reports as folded (lower case) in Oracle's capitals; a name with a capital
// was quoted, and Oracle shows it as written ("Xyz").
std::string oracleCase(const std::string& name)
{
    for (const char c : name)
        if (c >= 'A' && c <= 'Z')
            return name;
    return upper(name);
}

// "column t.x does not exist" quotes nothing; "column \"x\" does not exist" does.
std::string columnName(const PgDiagnostics& d)
{
    if (!d.column.empty())
        return oracleCase(d.column);
    if (d.message.find('"') != std::string::npos)
        return oracleCase(quotedName(d.message));
    constexpr std::string_view kColumn = "column ";
    const size_t end = d.message.find(" does not exist");
    if (startsWith(d.message, kColumn) && end != std::string::npos)
        return upper(d.message.substr(kColumn.size(), end - kColumn.size()));
    return d.message;
}

// "function korva_fin.f(numeric) does not exist": the name before the argument types.
std::string routineName(const PgDiagnostics& d)
{
    constexpr std::string_view kFunction = "function ";
    const size_t paren = d.message.find('(');
    if (startsWith(d.message, kFunction) && paren != std::string::npos)
        return oracleObjectName(d.message.substr(kFunction.size(), paren - kFunction.size()));
    return d.message;
}

// A constraint or table of the report, in its schema, as Oracle names it.
std::string objectIn(const std::string& schema, const std::string& name)
{
    return oracleObjectName(schema.empty() ? name : schema + "." + name);
}

} // namespace

std::string oracleObjectName(std::string_view pgName)
{
    std::string name(pgName);
    if (startsWith(name, "pg_temp")) {
        const size_t dot = name.find('.');
        name = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    }
    name = upper(name);
    for (size_t p = name.find("__"); p != std::string::npos; p = name.find("__", p + 1))
        name.replace(p, 2, ".");
    return name;
}

PgWork pgWorkOf(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '('))
        ++i;
    const std::string word = upper(text.substr(i, 6));
    if (startsWith(word, "SELECT") || startsWith(word, "WITH") || startsWith(word, "VALUES"))
        return PgWork::Read;
    if (startsWith(word, "INSERT"))
        return PgWork::Insert;
    if (startsWith(word, "UPDATE"))
        return PgWork::Update;
    if (startsWith(word, "DELETE"))
        return PgWork::Delete;
    return PgWork::Other;
}

sql::Error pgError(const PgDiagnostics& d, PgWork work)
{
    if (const int own = oracleCodeOf(d.sqlstate); own >= 0)
        return {own, d.message};
    const std::string& s = d.sqlstate;
    const std::string m = d.message;
    if (s == "23505")
        return {1, "unique constraint (" + objectIn(d.schema, d.constraint) + ") violated"};
    if (s == "23502")
        return {1400, "cannot insert NULL into (" + objectIn(d.schema, d.table) + "." +
                          upper(d.column) + ")"};
    if (s == "23503")
        return work == PgWork::Delete
                   ? sql::Error(2292, "integrity constraint (" + objectIn(d.schema, d.constraint) +
                                          ") violated - child record found")
                   : sql::Error(2291, "integrity constraint (" + objectIn(d.schema, d.constraint) +
                                          ") violated - parent key not found");
    if (s == "23514")
        return {2290, "check constraint (" + objectIn(d.schema, d.constraint) + ") violated"};
    if (s == "22012")
        return {1476, "divisor is equal to zero"};
    if (s == "22003")
        return work == PgWork::Insert || work == PgWork::Update
                   ? sql::Error(1438,
                                "value larger than specified precision allowed for this column")
                   : sql::Error(1426, "numeric overflow");
    if (s == "22001")
        return {12899, "value too large for column (" + m + ")"};
    if (s == "22P02")
        return {1722, "invalid number (" + m + ")"};
    if (s == "22007" || s == "22008")
        return {1841, "(full) year must be between -4713 and +9999, and not be 0 (" + m + ")"};
    if (s == "22021")
        return {911, "invalid character (" + m + ")"};
    if (s == "3F000") // an unknown schema, where the name of a table or routine starts
        return {942, "table or view does not exist: " + oracleObjectName(quotedName(m))};
    if (s == "42P01")
        return {942, "table or view does not exist: " + oracleObjectName(quotedName(m))};
    if (s == "42703")
        return {904, "\"" + columnName(d) + "\": invalid identifier"};
    if (s == "42883")
        return {904, "\"" + routineName(d) + "\": invalid identifier"};
    if (s == "42702")
        return {918, "column ambiguously defined: " + upper(quotedName(m))};
    if (s == "42P07")
        return {955,
                "name is already used by an existing object: " + oracleObjectName(quotedName(m))};
    if (s == "42804" || s == "42846" || s == "42725" || s == "42P18" || s == "42P08")
        return {932, "inconsistent datatypes (" + m + ")"};
    if (startsWith(s, "42") && (s == "42601" || s == "42000"))
        return {900, "invalid SQL statement (" + m + ")"};
    if (s == "42501")
        return {1031, "insufficient privileges (" + m + ")"};
    if (s == "55P03")
        return {54, "resource busy and acquire with NOWAIT specified or timeout expired"};
    if (s == "40001")
        return {8177, "can't serialize access for this transaction"};
    if (s == "40P01")
        return {60, "deadlock detected while waiting for resource"};
    if (s == "57014")
        return {1013, "user requested cancel of current operation"};
    if (s == "53200")
        return {4030, "out of process memory: the server could not allocate memory for the "
                      "statement"};
    if (s == "53100")
        return {1114, "IO error writing the database: the server's disk is full (" + m + ")"};
    if (s == "54001")
        return {sql::kNestedTooDeeply, "statement nested too deeply (" + m + ")"};
    if (startsWith(s, "08") || s == "57P01" || s == "57P02" || s == "57P03")
        return pgConnectionLostError(m);
    if (s == "0A000")
        return {3001, "unimplemented feature (" + m + ")"};
    return {604, "error occurred at recursive SQL level 1: " + m};
}

PgDiagnostics pgDiagnostics(const pg_result* result, pg_conn* conn)
{
    PgDiagnostics d;
    auto field = [result](int code) {
        const char* v = result ? PQresultErrorField(result, code) : nullptr;
        return std::string(v ? v : "");
    };
    d.sqlstate = field(PG_DIAG_SQLSTATE);
    d.message = field(PG_DIAG_MESSAGE_PRIMARY);
    d.schema = field(PG_DIAG_SCHEMA_NAME);
    d.table = field(PG_DIAG_TABLE_NAME);
    d.column = field(PG_DIAG_COLUMN_NAME);
    d.constraint = field(PG_DIAG_CONSTRAINT_NAME);
    d.detail = field(PG_DIAG_MESSAGE_DETAIL);
    if (d.message.empty()) {
        // A failure on the client side (the server went away) has no report, only the
        // connection's message, which ends in a line break.
        std::string m = conn ? PQerrorMessage(conn) : "";
        while (!m.empty() && (m.back() == '\n' || m.back() == ' '))
            m.pop_back();
        for (char& c : m)
            if (c == '\n' || c == '\t')
                c = ' ';
        d.message = m;
    }
    return d;
}

bool pgConnectionLost(const PgDiagnostics& d, pg_conn* conn)
{
    if (conn && PQstatus(conn) == CONNECTION_BAD)
        return true;
    return startsWith(d.sqlstate, "08") || d.sqlstate == "57P01" || d.sqlstate == "57P02" ||
           d.sqlstate == "57P03";
}

sql::Error pgConnectionLostError(const std::string& cause)
{
    return {3114, "not connected to ORACLE: the connection to the database server was lost" +
                      (cause.empty() ? std::string() : " (" + cause + ")") +
                      "; open the connection again"};
}

} // namespace korva::server
