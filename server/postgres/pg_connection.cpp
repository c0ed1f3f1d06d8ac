/*
 * Runs a KORVA session over one libpq connection. open parses the connection string, connects,
 * checks the database's completion mark and applies the session settings; prepare then translates
 * Oracle SQL into PgStatement cursors, which use run, describe, quietly and keepNoted. statement,
 * openQuery, closeQuery and cursorCommand share m_openQueries and m_transactionWork to decide
 * whether a command commits alone, gets its own transaction, or sits under a savepoint of the
 * transaction held while queries are read. Every failure passes through fail, which records the
 * SQLSTATE, noted rows and a lost connection before throwing. Once m_lost is set, run, describe
 * and prepare refuse at once.
 */
#include "pg_connection.h"

#include "../engine/modules.h"
#include "../engine/role_password.h"
#include "pg_database_mark.h"
#include "pg_statement.h"
#include "pg_values.h"

#include "base/daynumber.h"

#include <libpq-fe.h>

#include <cctype>
#include <string_view>

namespace korva::server {
namespace {

// Every session searches the runtime first, so that its operators win over pg_catalog's of
// the same signature; emitted statements still name their schemas. Queries read through
// cursors, which PostgreSQL would otherwise plan for their first tenth of rows: a report reads
// them all.
constexpr const char* kSettings =
    "SELECT set_config('search_path', 'korva_rt, pg_catalog, public', false), "
    "set_config('cursor_tuple_fraction', '1', false), "
    "set_config('datestyle', 'ISO, YMD', false), set_config('korva.user', $1, false), "
    "set_config('korva.empresa', '', false), set_config('korva.nls_decimal', '.', false), "
    "set_config('korva.nls_group', ',', false), "
    "set_config('korva.nls_date_format', 'DD/MM/YYYY', false), "
    // Compiling a report's plan costs seconds and wins back less: its rows come from index
    // probes and sub-selects, not from long expression loops.
    "set_config('jit', 'off', false), "
    // A report sorts and hashes a hundred thousand rows at a time; with the default 4 MB the
    // sorts spill to disk.
    "set_config('work_mem', '32MB', false), "
    // How a query asking finance rules for many keys reads them (korva.answer_sets: 'always',
    // 'never', else as its plan costs least); a setting of the database or the role.
    "current_setting('korva.answer_sets', true)";

// Lets a unique_ptr own the option array PQconninfoParse returns, so it is freed on every path out
// of open, the throwing ones included.
struct ConninfoDeleter
{
    void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};

// What names the server in a message: host, port, database and role, never the password.
std::string serverName(PQconninfoOption* options)
{
    std::string out;
    // Keys are taken in this fixed order and only when set and non-empty, so a string with host
    // db, port 5432 and user u and no dbname gives "host=db port=5432 user=u".
    for (const std::string key : {"host", "port", "dbname", "user"})
        for (PQconninfoOption* o = options; o && o->keyword; ++o)
            if (o->keyword == key && o->val && *o->val)
                out += (out.empty() ? "" : " ") + key + "=" + o->val;
    return out;
}

// Masks each occurrence of the password in a libpq message, then flattens the message to one line
// so it fits inside the ORA error text.
std::string withoutPassword(std::string message, PQconninfoOption* options)
{
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (std::string(o->keyword) != "password" || !o->val || !*o->val)
            continue;
        const std::string secret = o->val;
        constexpr std::string_view kMask = "********";
        // The next search starts past the inserted mask, so a mask is never searched again and
        // each copy of the secret is masked once.
        for (size_t p = message.find(secret); p != std::string::npos;
             p = message.find(secret, p + kMask.size()))
            message.replace(p, secret.size(), kMask);
    }
    // Trailing newlines and spaces are dropped first, so the flattened text does not end in a
    // stray space.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    std::string flat;
    // A run of newlines and tabs becomes at most one space, and none is added after an existing
    // space: "a \n\tb" gives "a b".
    for (const char c : message) {
        if (c != '\n' && c != '\t')
            flat += c;
        else if (!flat.empty() && flat.back() != ' ')
            flat += ' ';
    }
    return flat;
}

} // namespace

void PgResultDeleter::operator()(pg_result* r) const
{
    PQclear(r);
}

// Keeps the three parallel vectors the same length: entry i of each describes parameter $(i+1), in
// the order add is called.
void PgParams::add(const Value& v)
{
    values.push_back(paramText(v));
    types.push_back(paramType(v));
    binary.push_back(isBinaryParam(v) ? 1 : 0);
}

std::unique_ptr<PgConnection> PgConnection::open(const std::string& conninfo,
                                                 const std::string& user)
{
    char* parseError = nullptr;
    std::unique_ptr<PQconninfoOption, ConninfoDeleter> options(
        PQconninfoParse(conninfo.c_str(), &parseError));
    // Parsing before connecting makes a malformed string fail here, and the parsed options let
    // later errors name the server and mask the password.
    if (!options) {
        // libpq's message quotes the part it could not read, which may be the password.
        PQfreemem(parseError);
        throw sql::Error(12154, "could not connect to the database server: the connection string "
                                "is malformed");
    }
    std::unique_ptr<PgConnection> c(new PgConnection);
    c->m_user = user;
    c->m_conn = PQconnectdb(conninfo.c_str());
    // A null connection means libpq could not allocate one, hence the "out of memory" text.
    if (!c->m_conn || PQstatus(c->m_conn) != CONNECTION_OK)
        throw sql::Error(
            12154, "could not connect to the database server (" + serverName(options.get()) +
                       "): " +
                       withoutPassword(c->m_conn ? PQerrorMessage(c->m_conn) : "out of memory",
                                       options.get()));
    // A reachable database lacking the KORVA schema or its completion mark is refused with
    // ORA-01122 before any session setting is applied.
    if (const std::string problem = pgDatabaseProblem(c->m_conn); !problem.empty())
        throw sql::Error(1122, problem);
    c->setUp();
    return c;
}

void PgConnection::setUp()
{
    // The settings and every later command exchange text in UTF-8.
    PQsetClientEncoding(m_conn, "UTF8");
    PgParams user;
    user.add(Value(m_user));
    // The user name goes as parameter $1, not into the text, so a quote in it reaches korva.user
    // unchanged.
    const PgResult settings = run(kSettings, &user);
    // korva.answer_sets is the last selected column; current_setting with missing_ok gives NULL
    // when it is unset, which, like any value other than "always" or "never", maps to ByCost.
    const int last = PQnfields(settings.get()) - 1;
    const std::string answerSets =
        PQgetisnull(settings.get(), 0, last) ? "" : PQgetvalue(settings.get(), 0, last);
    m_answerSets = answerSets == "always"  ? AnswerSets::Always
                   : answerSets == "never" ? AnswerSets::Never
                                           : AnswerSets::ByCost;
    // Each module's per-session statements run after the settings, so they already see the
    // search_path and korva.user set above.
    for (const SchemaModule* m : schemaModules())
        for (const char* ddl : m->pgSessionStatements)
            run(ddl);
}

PgConnection::~PgConnection()
{
    PQfinish(m_conn);
}

double PgConnection::now() const
{
    // A clock set through setClock takes precedence over the local time.
    return m_clock ? m_clock() : korva::localNow();
}

std::unique_ptr<Cursor> PgConnection::prepare(std::string_view oracleSql)
{
    if (m_lost)
        throw pgConnectionLostError({});
    // A NUL would cut the text libpq receives as a C string, so it is refused with its offset as
    // the error position.
    if (const size_t nul = oracleSql.find('\0'); nul != std::string_view::npos)
        throw sql::Error(911,
                         "invalid character: the statement holds a NUL byte at offset " +
                             std::to_string(nul),
                         static_cast<int>(nul));
    // Translation uses the cached schema hints, which hints() reloads only after schemaChanged.
    return std::make_unique<PgStatement>(
        *this, sql::translate(oracleSql, sql::Target::PostgreSQL, &hints()));
}

PgResult PgConnection::run(const std::string& sql, const PgParams* params, PgWork work)
{
    if (m_lost)
        throw pgConnectionLostError({});
    // values and lengths point into params, which must outlive the PQexecParams call; an empty
    // optional becomes a null pointer, which libpq sends as SQL NULL, and lengths matter only for
    // parameters flagged binary.
    std::vector<const char*> values;
    std::vector<int> lengths;
    const int n = params ? static_cast<int>(params->values.size()) : 0;
    for (int i = 0; i < n; ++i) {
        const auto& v = params->values[static_cast<size_t>(i)];
        values.push_back(v ? v->data() : nullptr);
        lengths.push_back(v ? static_cast<int>(v->size()) : 0);
    }
    // The last argument asks for every result column in text form.
    PgResult r(PQexecParams(m_conn, sql.c_str(), n, n ? params->types.data() : nullptr,
                            values.data(), lengths.data(), n ? params->binary.data() : nullptr, 0));
    // A null result, as when libpq cannot allocate one, is handled as a fatal error.
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return r;
    // fail never returns, so nothing follows it.
    fail(r.get(), work);
}

PgResult PgConnection::describe(const std::string& sql, const std::vector<unsigned>& types)
{
    if (m_lost)
        throw pgConnectionLostError({});
    // Uses the unnamed prepared statement, which each describe replaces; a failed PQprepare result
    // is kept so that fail reports its error.
    PgResult prepared(PQprepare(m_conn, "", sql.c_str(), static_cast<int>(types.size()),
                                types.empty() ? nullptr : types.data()));
    PgResult r = prepared && PQresultStatus(prepared.get()) == PGRES_COMMAND_OK
                     ? PgResult(PQdescribePrepared(m_conn, ""))
                     : std::move(prepared);
    if (r && PQresultStatus(r.get()) == PGRES_COMMAND_OK)
        return r;
    // The kind of work used to map the error is derived from the SQL text itself.
    fail(r.get(), pgWorkOf(sql));
}

void PgConnection::fail(const pg_result* r, PgWork work)
{
    const PgDiagnostics d = pgDiagnostics(r, m_conn);
    m_lastSqlstate = d.sqlstate;
    constexpr std::string_view kNoted = "korva_fis__inconsistencia_pendente ";
    // A failed posting puts its noted rows in the error detail behind this prefix; the JSON after
    // it is saved for keepNoted, because the rollback that follows erases them from the session
    // table.
    if (d.detail.rfind(kNoted, 0) == 0)
        m_noted = d.detail.substr(kNoted.size());
    // The flag is set before throwing, so every later run, describe or prepare fails at once with
    // the lost-connection error.
    if (pgConnectionLost(d, m_conn)) {
        m_lost = true;
        throw pgConnectionLostError(d.message);
    }
    throw pgError(d, work);
}

// Errors of the command itself are discarded, since this runs while another exception is in
// flight; only a broken connection is noted.
void PgConnection::quietly(const char* sql) noexcept
{
    if (m_lost)
        return;
    PQclear(PQexec(m_conn, sql));
    if (PQstatus(m_conn) == CONNECTION_BAD)
        m_lost = true;
}

void PgConnection::keepNoted() noexcept
{
    // m_noted is emptied first, so the rows are written at most once even when this call returns
    // early.
    std::string rows = std::move(m_noted);
    m_noted.clear();
    // An aborted transaction would reject the INSERT, so the rows are dropped in that case.
    if (rows.empty() || m_lost || PQtransactionStatus(m_conn) == PQTRANS_INERROR)
        return;
    const char* values[] = {rows.c_str()};
    // The result is cleared unread: a failure here must not replace the exception the caller is
    // rethrowing.
    PQclear(
        PQexecParams(m_conn,
                     "INSERT INTO pg_temp.korva_fis__inconsistencia_pendente SELECT * FROM "
                     "json_populate_recordset(NULL::pg_temp.korva_fis__inconsistencia_pendente, "
                     "$1::json)",
                     1, nullptr, values, nullptr, nullptr, 0));
}

void PgConnection::underSavepoint(const std::function<void()>& f)
{
    run("SAVEPOINT korva_statement");
    try {
        f();
    } catch (...) {
        // After rolling back to the savepoint it is also released, so the transaction carries no
        // leftover savepoint; the noted rows are then written back inside the same transaction.
        quietly("ROLLBACK TO SAVEPOINT korva_statement");
        quietly("RELEASE SAVEPOINT korva_statement");
        keepNoted();
        throw;
    }
    run("RELEASE SAVEPOINT korva_statement");
}

void PgConnection::statement(bool ownTransaction, const std::function<void()>& f)
{
    // m_transactionWork counts the statements run since openQuery began the transaction; from the
    // second one on, each is wrapped in a savepoint.
    if (m_openQueries > 0) {
        if (m_transactionWork++ > 0)
            underSavepoint(f);
        else
            f(); // the first query of the transaction: nothing before it to keep
        return;
    }
    // Without its own transaction, f's commands run in autocommit, each committing by itself;
    // noted rows still need writing back after a failure.
    if (!ownTransaction) {
        try {
            f();
        } catch (...) {
            keepNoted();
            throw;
        }
        return;
    }
    // A PL/SQL block gets BEGIN and COMMIT so its commands succeed or fail together; after
    // ROLLBACK, keepNoted writes the noted rows in autocommit.
    run("BEGIN");
    try {
        f();
    } catch (...) {
        quietly("ROLLBACK");
        keepNoted();
        throw;
    }
    run("COMMIT");
}

void PgConnection::openQuery()
{
    // Only the first open query starts the transaction, so queries open at the same time read one
    // snapshot; the statement counter restarts with it.
    if (m_openQueries == 0) {
        run("BEGIN ISOLATION LEVEL REPEATABLE READ");
        m_transactionWork = 0;
    }
    ++m_openQueries;
}

void PgConnection::closeQuery()
{
    // An unmatched close is ignored; otherwise only the last close ends the transaction.
    if (m_openQueries == 0 || --m_openQueries > 0)
        return;
    m_transactionWork = 0;
    if (m_lost)
        return;
    // A transaction already aborted by a failed command cannot commit, so it is rolled back
    // instead.
    if (PQtransactionStatus(m_conn) == PQTRANS_INERROR)
        quietly("ROLLBACK");
    else
        run("COMMIT");
}

void PgConnection::cursorCommand(const std::function<void()>& f)
{
    // A savepoint is taken only once two or more statements have run in the transaction; otherwise
    // f runs directly.
    if (m_transactionWork > 1)
        underSavepoint(f);
    else
        f();
}

void PgConnection::setRole(const std::string& role, const std::string& password)
{
    // The stored hash is read and checked here, and both errors are thrown before the DELETE, so a
    // refused role leaves pg_temp.session_roles as it was; "NONE" skips the check and only clears
    // the table.
    if (role != "NONE") {
        PgParams name;
        name.add(Value(role));
        PgResult r = run("SELECT senha_hash FROM korva.role_senha WHERE role_name = $1", &name);
        if (PQntuples(r.get()) == 0)
            throw sql::Error(1919, "role '" + role + "' does not exist");
        if (PQgetisnull(r.get(), 0, 0) || !verifyRolePassword(password, PQgetvalue(r.get(), 0, 0)))
            throw sql::Error(1979, "missing or invalid password for role '" + role + "'");
    }
    run("DELETE FROM pg_temp.session_roles");
    if (role != "NONE") {
        PgParams name;
        name.add(Value(role));
        run("INSERT INTO pg_temp.session_roles (role) VALUES ($1)", &name);
    }
}

void PgConnection::sessionTablesWritten(const std::string& text)
{
    constexpr std::string_view kTemp = "pg_temp.";
    // Each "pg_temp." is extended over letters, digits and underscores: "INSERT INTO
    // pg_temp.stock_x (a)" records "pg_temp.stock_x"; the set keeps each name once, as written.
    for (size_t at = text.find(kTemp); at != std::string::npos; at = text.find(kTemp, at + 1)) {
        size_t end = at + kTemp.size();
        while (end < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        m_writtenSessionTables.insert(text.substr(at, end - at));
    }
}

void PgConnection::analyzeSessionTables()
{
    while (!m_writtenSessionTables.empty()) {
        // Each name is removed before its ANALYZE runs, so one whose ANALYZE throws is not kept
        // for the next call; statement(false) places it under a savepoint when a query transaction
        // is open.
        const std::string table = *m_writtenSessionTables.begin();
        m_writtenSessionTables.erase(m_writtenSessionTables.begin());
        statement(false, [&] { run("ANALYZE " + table); });
    }
}

const sql::SchemaHints& PgConnection::hints()
{
    // The hints are built once and reused until schemaChanged marks them stale.
    if (!m_hintsStale)
        return m_hints;
    // Columns declared DATE, so that the front end marks them as dates where it must.
    PgResult r = run("SELECT DISTINCT upper(a.attname) FROM pg_attribute a JOIN pg_class c ON "
                     "c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                     "a.atttypid = 'timestamp'::regtype AND a.attnum > 0 AND NOT a.attisdropped "
                     "AND (n.nspname LIKE 'korva%' OR n.oid = pg_my_temp_schema())");
    // Reset before refilling, so tables and columns dropped since the last load disappear.
    m_hints = {};
    for (int i = 0; i < PQntuples(r.get()); ++i)
        m_hints.dateColumns.insert(PQgetvalue(r.get(), i, 0));
    // Every column, in order, of the tables with NUMBER(p,s) or VARCHAR2(n) columns, so that
    // what INSERT and UPDATE write to them is refused with Oracle's messages naming the column.
    PgResult t = run(
        "SELECT upper(n.nspname) || '.' || upper(c.relname), upper(a.attname), CASE WHEN "
        "a.atttypid = 'numeric'::regtype AND a.atttypmod > 0 THEN 'NUMBER(' || ((a.atttypmod - 4) "
        ">> 16) || ',' || ((((a.atttypmod - 4) & 2047) # 1024) - 1024) || ')' WHEN a.atttypid = "
        "'varchar'::regtype "
        "AND a.atttypmod > 0 THEN 'VARCHAR2(' || (a.atttypmod - 4) || ')' ELSE '' END FROM "
        "pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = "
        "c.relnamespace WHERE c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped AND "
        "n.nspname LIKE 'korva%' AND n.nspname <> 'korva_rt' ORDER BY 1, a.attnum");
    // Rows arrive ordered by table, so each pass of the inner loop takes one table's consecutive
    // rows; a table is kept only if at least one of its columns has a limit.
    for (int i = 0; i < PQntuples(t.get());) {
        const std::string table = PQgetvalue(t.get(), i, 0);
        std::vector<sql::SchemaHints::Column> columns;
        bool limited = false;
        for (; i < PQntuples(t.get()) && table == PQgetvalue(t.get(), i, 0); ++i) {
            columns.push_back(
                {PQgetvalue(t.get(), i, 1), sql::columnLimit(PQgetvalue(t.get(), i, 2))});
            limited = limited || columns.back().limit.kind != sql::ColumnLimit::Kind::None;
        }
        if (limited)
            m_hints.limitedTables[table] = std::move(columns);
    }
    // A module listed later overwrites an inline routine of the same name.
    for (const SchemaModule* m : schemaModules())
        for (const sql::InlineRoutine& routine : m->pgInlineRoutines)
            m_hints.inlineRoutines[routine.name] = routine;
    m_hintsStale = false;
    return m_hints;
}

} // namespace korva::server
