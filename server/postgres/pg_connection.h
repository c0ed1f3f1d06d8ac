// A server session on PostgreSQL: one libpq connection opened as a KORVA user, with the
// session's settings (korva.user, korva.empresa, the national settings) and its TEMP session
// tables, and the snapshot rule of the embedded server: while any query of the connection is
// being read, the connection is inside one REPEATABLE READ transaction, so later statements see
// the data the query sees; each statement in it is atomic (a savepoint), and it commits when the
// last open query ends. With no query open, every statement commits by itself.
#pragma once

#include "../dialect/translator.h"
#include "../engine/backend.h"
#include "pg_errors.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korva::server {

struct PgResultDeleter
{
    void operator()(pg_result* r) const;
};
using PgResult = std::unique_ptr<pg_result, PgResultDeleter>;

// Positional parameters $1..$n of one command.
struct PgParams
{
    std::vector<std::optional<std::string>> values;
    std::vector<unsigned> types;
    std::vector<int> binary;
    void add(const Value& v);
};

class PgConnection : public Connection
{
public:
    // conninfo: a key-value string or URI (isPostgresName). Throws sql::Error: ORA-12154 when
    // the server cannot be reached, ORA-01122 when the database holds no complete KORVA
    // database (as for a database file); never with the password in the text.
    static std::unique_ptr<PgConnection> open(const std::string& conninfo, const std::string& user);
    ~PgConnection() override;

    const std::string& user() const override { return m_user; }
    std::unique_ptr<Cursor> prepare(std::string_view oracleSql) override;
    int changes() override { return m_changes; }
    void setClock(std::function<double()> clock) override { m_clock = std::move(clock); }
    double now() const;

    // One command (no ';' lists); a failure throws the mapped ORA error, a lost connection
    // ORA-03114 then and on every later call.
    PgResult run(const std::string& sql, const PgParams* params = nullptr,
                 PgWork work = PgWork::Other);
    // Compiles a statement without running it: its errors now, its result columns. types are
    // the parameters' (empty: inferred from the statement).
    PgResult describe(const std::string& sql, const std::vector<unsigned>& types = {});
    bool lost() const { return m_lost; }
    // Whether queries join the answer sets of the finance rules they ask for many keys
    // (sql::Step::perRow): by the plans' costs, or as the setting korva.answer_sets fixes it.
    enum class AnswerSets
    {
        ByCost,
        Always,
        Never
    };
    AnswerSets answerSets() const { return m_answerSets; }
    // The SQLSTATE of the last command that failed on the server.
    const std::string& lastSqlstate() const { return m_lastSqlstate; }

    // Runs f as one statement: alone outside a transaction (or, when ownTransaction, in one
    // transaction of its own, for a PL/SQL block), and under a savepoint inside the open
    // queries' transaction, so that a failure undoes f alone.
    void statement(bool ownTransaction, const std::function<void()>& f);
    // A query starts being read (BEGIN REPEATABLE READ when it is the first) and ends (COMMIT
    // when it was the last; a failed transaction is rolled back).
    void openQuery();
    void closeQuery();
    // Runs a FETCH or CLOSE of an open query: under a savepoint when the transaction holds other
    // work that a failure must not undo.
    void cursorCommand(const std::function<void()>& f);

    void setChanges(int n) { m_changes = n; }
    std::string newCursorName() { return "korva_c" + std::to_string(++m_cursors); }
    // SET ROLE r IDENTIFIED BY p, checked here against korva.role_senha: the password never
    // reaches the server. ORA-01919 / ORA-01979 leave the enabled roles as they were.
    void setRole(const std::string& role, const std::string& password);
    void schemaChanged() { m_hintsStale = true; }
    // A statement wrote the session tables its text names (pg_temp.x); the next query's plan
    // reads their statistics first (analyzeSessionTables). A TEMP table has none by itself, so
    // the planner took the warehouses staged for a report for one row and the report's stock
    // for a few hundred records.
    void sessionTablesWritten(const std::string& statementText);
    void analyzeSessionTables();

private:
    PgConnection() = default;
    void setUp();
    const sql::SchemaHints& hints();
    // Turns a failed result into the ORA error it stands for, noting what a caller may ask
    // after it (the SQLSTATE, a lost connection, the inconsistencies a failed posting noted).
    [[noreturn]] void fail(const pg_result* result, PgWork work);
    void underSavepoint(const std::function<void()>& f);
    void quietly(const char* sql) noexcept;
    // Writes back the rows a failed posting noted in its session table (its error's detail),
    // once the failure's rollback has taken them, as the embedded server keeps them.
    void keepNoted() noexcept;

    pg_conn* m_conn = nullptr;
    std::string m_user;
    std::function<double()> m_clock;
    int m_changes = 0;
    int m_openQueries = 0;
    int m_transactionWork = 0; // statements run in the open queries' transaction
    long m_cursors = 0;
    bool m_lost = false;
    std::string m_lastSqlstate;
    std::string m_noted; // JSON rows of KORVA_FIS.INCONSISTENCIA_PENDENTE from the last failure
    sql::SchemaHints m_hints;
    bool m_hintsStale = true;
    AnswerSets m_answerSets = AnswerSets::ByCost;
    std::set<std::string> m_writtenSessionTables;
};

} // namespace korva::server
