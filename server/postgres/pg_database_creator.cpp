/*
 * Creates the KORVA database inside an existing PostgreSQL database. The data is first built as an
 * embedded-server database file in a TemporaryFolder. A local Connection wrapper, whose errors
 * name the database rather than the connection string, then runs one transaction: an advisory
 * lock, optional drops, the runtime, the schemas, translated module DDL, the mark table, server
 * functions, the table copy, ANALYZE and the mark row. A deployment file holding a generated
 * password is written just before COMMIT and removed if COMMIT fails.
 */
#include "pg_database_creator.h"

#include "pg_database_mark.h"
#include "pg_runtime.h"
#include "pg_table_copy.h"

#include "../data/creation_files.h"
#include "../data/deployment_file.h"
#include "../dialect/translator.h"
#include "../engine/modules.h"
#include "../engine/role_password.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace korva::server {
namespace {

// Every schema the KORVA database owns on PostgreSQL, the dialect's runtime last.
constexpr const char* kSchemas[] = {"korva",     "korva_fin", "korva_fis", "korva_mat",
                                    "korva_ven", "korva_ger", "korva_rt"};

// Keeps two creations in one database apart: the second waits for the first to end, then
// finds its schemas. "KRVA" again, as the file's mark.
constexpr const char* kCreationLock = "SELECT pg_advisory_xact_lock(1263687233)";

// Drops the trailing newline and spaces libpq leaves on its messages.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

class Connection
{
public:
    explicit Connection(const std::string& connection)
    {
        // Read first, so a string libpq cannot parse is refused without echoing any of it.
        char* parseError = nullptr;
        PQconninfoOption* options = PQconninfoParse(connection.c_str(), &parseError);
        PQfreemem(parseError);
        if (!options)
            throw sql::Error(1119, "error in creating the database: the server name is not a "
                                   "PostgreSQL connection string that can be read "
                                   "(postgresql://... or key=value pairs)");
        PQconninfoFree(options);
        m_conn = PQconnectdb(connection.c_str());
        // A constructor that throws gets no destructor call, so the connection is finished here by
        // hand.
        if (PQstatus(m_conn) != CONNECTION_OK) {
            const std::string why = trimmed(PQerrorMessage(m_conn));
            PQfinish(m_conn);
            throw sql::Error(
                1119, "error in creating the database: cannot connect to PostgreSQL: " + why);
        }
        // Later errors name the database by PQdb's answer, so the connection string never appears
        // in them.
        m_where = std::string("error in creating the KORVA database in database \"") +
                  PQdb(m_conn) + "\": ";
    }
    ~Connection() { PQfinish(m_conn); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    PGconn* handle() const { return m_conn; }
    const std::string& where() const { return m_where; }

    // what, when given, replaces the SQL in the error text; otherwise the first 120 characters of
    // the statement are quoted.
    void exec(const std::string& sql, const char* what = nullptr)
    {
        PGresult* r = PQexec(m_conn, sql.c_str());
        const ExecStatusType status = PQresultStatus(r);
        const std::string why = trimmed(PQresultErrorMessage(r));
        PQclear(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw sql::Error(1119, m_where + (what ? what : sql.substr(0, 120)) + ": " + why);
    }

    // The first column of the first row, "" for none.
    std::string scalar(const std::string& sql)
    {
        PGresult* r = PQexec(m_conn, sql.c_str());
        std::string out;
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        // No rows gives "", and a failed query throws only after its result is cleared.
        if (ok && PQntuples(r) > 0)
            out = PQgetvalue(r, 0, 0);
        const std::string why = trimmed(PQresultErrorMessage(r));
        PQclear(r);
        if (!ok)
            throw sql::Error(1119, m_where + why);
        return out;
    }

    // Counts the schemas listed in kSchemas, korva_rt included, so a leftover runtime schema alone
    // already counts as a KORVA database.
    bool holdsKorvaSchemas()
    {
        std::string list;
        for (const char* s : kSchemas)
            list += std::string(list.empty() ? "'" : ", '") + s + "'";
        return scalar("SELECT count(*) FROM pg_catalog.pg_namespace WHERE nspname IN (" + list +
                      ")") != "0";
    }

private:
    PGconn* m_conn = nullptr;
    std::string m_where;
};

// The module's DDL for PostgreSQL. Its fixed rows (INSERT) are not run: they come with the
// copied data, with every other row.
std::vector<std::string> postgresDdl(const char* oracle)
{
    // Every step the translator produces for one Oracle statement is kept, in order; one statement
    // may yield several.
    std::vector<std::string> out;
    for (const sql::Step& step : sql::translate(oracle, sql::Target::PostgreSQL).steps)
        out.push_back(step.text);
    return out;
}

bool isInsert(const char* statement)
{
    // A case-insensitive test of the first six characters, so "insert into" matches as well.
    return sqlite3_strnicmp(statement, "INSERT", 6) == 0;
}

// A private folder for the database file the data is built in, removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        // mkdtemp replaces the XXXXXX in place and creates the folder with access for its owner
        // only.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korva-pgdata-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw sql::Error(1119, "error in creating the database: cannot make a temporary "
                                   "folder for its data in " +
                                       std::filesystem::temp_directory_path().string());
        m_path = pattern;
    }
    ~TemporaryFolder()
    {
        // Errors are ignored so that cleanup in a destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    std::string file(const char* name) const
    {
        return (std::filesystem::path(m_path) / name).string();
    }

private:
    std::string m_path;
};

void copyData(const std::string& file, Connection& pg)
{
    sqlite3* db = nullptr;
    // The file is opened read-only; sqlite3_open_v2 can hand back a handle even when it fails, so
    // it is closed here before throwing.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw sql::Error(1119, pg.where() + "cannot read the data built for it: " + why);
    }
    // From here on the handle is closed when the copy ends or throws.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closing(db, sqlite3_close);
    copyTablesToPostgres(db, pg.handle());
}

} // namespace

void createPostgresDatabase(const std::string& connection, SeedMode mode, int scale,
                            const CreationReporter& reporter, bool replace)
{
    // An unset or empty KORVA_ROLE_PASSWORD means a random password is generated, which then needs
    // a deployment file to be written to.
    const char* fromEnv = std::getenv("KORVA_ROLE_PASSWORD");
    const bool generated = !fromEnv || !*fromEnv;
    const char* deploymentEnv = std::getenv("KORVA_DEPLOYMENT_FILE");
    const std::string deployment = deploymentEnv ? deploymentEnv : "";
    Connection pg(connection);
    // Checked after connecting so the text can name the database, but before the slow data build.
    if (generated && deployment.empty())
        throw sql::Error(1119, pg.where() +
                                   "the generated role password needs a deployment file to go "
                                   "to: name it (korva-host init-db --deployment FILE, or "
                                   "KORVA_DEPLOYMENT_FILE), or set KORVA_ROLE_PASSWORD");
    // The deployment file's target is checked now, so an unusable path fails before any work is
    // done.
    if (generated)
        checkDeploymentFileSlot(deployment);
    // This check without the lock refuses early, before the file is built; the check repeated
    // under the lock catches a database created meanwhile.
    if (!replace && pg.holdsKorvaSchemas())
        throw sql::Error(1119, pg.where() + "it already holds a KORVA database; --replace drops "
                                            "it first");
    const std::string password = generated ? randomRolePassword() : std::string(fromEnv);

    const TemporaryFolder folder;
    const std::string file = folder.file("data.db");
    // The whole data set is built with the chosen password in the temporary file before the
    // PostgreSQL transaction starts.
    buildDatabaseFile(file, mode, scale, password, reporter);
    if (reporter.finishing)
        reporter.finishing();

    pg.exec("SET client_encoding = 'UTF8'");
    pg.exec("SET client_min_messages = warning"); // not the notices of every dropped object
    pg.exec("SET search_path = korva_rt, pg_catalog, public");
    pg.exec("BEGIN");
    // A transaction-scoped advisory lock: a concurrent creation waits here until this transaction
    // commits or rolls back.
    pg.exec(kCreationLock);
    if (pg.holdsKorvaSchemas()) {
        if (!replace)
            throw sql::Error(1119, pg.where() + "it already holds a KORVA database (created "
                                                "meanwhile by someone else)");
        // The drops run in the same transaction, so a failure later in the creation leaves the old
        // schemas in place.
        for (const char* schema : kSchemas)
            pg.exec(std::string("DROP SCHEMA IF EXISTS ") + schema + " CASCADE");
    }
    for (const std::string& statement : postgresRuntimeStatements())
        pg.exec(statement);
    // korva_rt is left to the runtime statements above, so only the other schemas are created
    // here.
    for (const char* schema : kSchemas)
        if (std::string_view(schema) != "korva_rt")
            pg.exec(std::string("CREATE SCHEMA ") + schema);
    // Tables and indexes come before the mark table and the server functions, and all of them
    // before the data copy fills the tables.
    for (const SchemaModule* m : schemaModules())
        for (const char* oracle : m->createStatements)
            if (!isInsert(oracle))
                for (const std::string& statement : postgresDdl(oracle))
                    pg.exec(statement);
    pg.exec(pgMarkTableStatement());
    for (const SchemaModule* m : schemaModules())
        for (const char* statement : m->pgFunctionStatements)
            pg.exec(statement);
    copyData(file, pg);
    // Statistics are gathered once every copied row is in place.
    pg.exec("ANALYZE");
    stopHereForTesting("pg-commit");
    // The mark row goes in last, inside the transaction, so a database that reads as complete had
    // every step succeed.
    pg.exec(pgMarkStatement());
    // The deployment file is written before COMMIT; if COMMIT then fails, the file is removed so
    // it never holds a password for a database that was not created.
    if (generated)
        writeDeploymentFile(deployment, password);
    try {
        pg.exec("COMMIT");
    } catch (...) {
        if (generated) // it was written for this database alone
            ::unlink(deployment.c_str());
        throw;
    }
}

} // namespace korva::server
