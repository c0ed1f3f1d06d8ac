// Runs a sqllogictest-style file against a fresh demo database through the C API:
//
//   statement ok                 the statement (lines up to a blank line) must succeed
//   statement error <text>       it must fail with a message containing <text>
//   query <types> [colnames]     it must return exactly the rows after "----" (columns
//                                tab-separated, NULL as "NULL", in order); with colnames the
//                                first expected line is the header of column names
//   connection <name>            later records run on that connection (opened on first use)
//   user <NAME>                  later new connections open as that user
//
// Lines starting with '#' are comments. A record preceded by "skipif postgresql" (with a
// comment saying why) runs on the embedded server only.
//
// Usage: korva-sqllogic [--postgres] FILE.test. With --postgres the demo database is made with
// korva_create_database in a fresh database of the PostgreSQL cluster that KORVA_TEST_PG names,
// dropped at the end.
#include "korva/dbi.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Record
{
    int line = 0;
    std::string kind; // statement / query
    std::string arg;  // ok / error text / types
    std::string sql;
    std::vector<std::string> expected;
    bool colnames = false;
};

std::string rowText(korva_stmt* st, int columns, bool names)
{
    std::string out;
    for (int c = 0; c < columns; ++c) {
        if (c)
            out += '\t';
        if (names)
            out += korva_column_name(st, c);
        else if (korva_column_type(st, c) == KORVA_BLOB)
            out += "BLOB(" + std::to_string(korva_column_bytes(st, c)) + ")";
        else if (const char* t = korva_column_text(st, c))
            out += t;
        else
            out += "NULL";
    }
    return out;
}

bool startsWith(const std::string& s, const std::string& p)
{
    return s.rfind(p, 0) == 0;
}

// Runs one command on the cluster's maintenance database; "" when it succeeds.
std::string clusterCommand(const std::string& cluster, const std::string& sql)
{
    PGconn* c = PQconnectdb(cluster.c_str());
    std::string error;
    if (PQstatus(c) != CONNECTION_OK) {
        error = PQerrorMessage(c);
    } else {
        PGresult* r = PQexec(c, sql.c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            error = PQerrorMessage(c);
        PQclear(r);
    }
    PQfinish(c);
    return error;
}

// A fresh database on the test cluster, dropped when the runner ends.
struct PgDatabase
{
    std::string cluster, name;
    ~PgDatabase()
    {
        if (!name.empty())
            clusterCommand(cluster, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    }
};

} // namespace

int main(int argc, char** argv)
{
    const bool postgres = argc == 3 && std::string(argv[1]) == "--postgres";
    if (argc != 2 && !postgres) {
        std::fprintf(stderr, "usage: korva-sqllogic [--postgres] FILE.test\n");
        return 2;
    }
    const char* file = argv[argc - 1];
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file);
        return 2;
    }
    const auto dir =
        std::filesystem::temp_directory_path() / ("korva-sqllogic-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string dbPath = (dir / "test.db").string();
    PgDatabase pg;
    if (postgres) {
        const char* cluster = std::getenv("KORVA_TEST_PG");
        if (!cluster || !*cluster) {
            std::fprintf(stderr, "KORVA_TEST_PG is not set: run the tests with ./run test, which "
                                 "starts a PostgreSQL cluster for them\n");
            return 2;
        }
        pg.cluster = cluster;
        const std::string name = "korva_sl" + std::to_string(getpid());
        const std::string error = clusterCommand(
            pg.cluster, "CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8'");
        if (!error.empty()) {
            std::fprintf(stderr, "cannot create the test database: %s\n", error.c_str());
            return 2;
        }
        pg.name = name;
        // The cluster's string names the maintenance database; a later dbname wins in libpq.
        dbPath = pg.cluster + " dbname=" + name;
    }
    setenv("KORVA_ROLE_PASSWORD", "senha-de-teste", 1);
    char err[512];
    if (korva_create_database(dbPath.c_str(), 1, 0, err, sizeof err) != KORVA_OK) {
        std::filesystem::remove_all(dir);
        std::fprintf(stderr, "cannot create the test database: %s\n", err);
        return 2;
    }

    std::map<std::string, korva_db*> connections;
    std::string current = "default";
    std::string user = "KORVA";
    auto connection = [&]() {
        korva_db*& db = connections[current];
        if (!db && korva_open(dbPath.c_str(), user.c_str(), &db) != KORVA_OK) {
            std::fprintf(stderr, "cannot open the test database: %s\n", korva_errmsg(db));
            std::exit(2);
        }
        return db;
    };

    int failures = 0, records = 0;
    std::string line;
    int lineNo = 0;
    auto fail = [&](const Record& r, const std::string& why) {
        ++failures;
        std::fprintf(stderr, "%s:%d: %s\n  SQL: %s\n", file, r.line, why.c_str(), r.sql.c_str());
    };
    bool skip = false; // the next record is for the embedded server only
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        if (line == "skipif postgresql") {
            skip = postgres;
            continue;
        }
        if (startsWith(line, "connection ")) {
            current = line.substr(11);
            continue;
        }
        if (startsWith(line, "user ")) {
            user = line.substr(5);
            continue;
        }
        Record r;
        r.line = lineNo;
        std::istringstream head(line);
        head >> r.kind;
        std::getline(head >> std::ws, r.arg);
        if (r.kind != "statement" && r.kind != "query") {
            std::fprintf(stderr, "%s:%d: unknown record '%s'\n", file, lineNo, line.c_str());
            return 2;
        }
        r.colnames = r.kind == "query" && r.arg.find("colnames") != std::string::npos;
        bool inResult = false;
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.empty())
                break;
            if (r.kind == "query" && line == "----") {
                inResult = true;
                continue;
            }
            if (inResult)
                r.expected.push_back(line);
            else
                r.sql += (r.sql.empty() ? "" : "\n") + line;
        }
        if (skip) {
            skip = false;
            continue;
        }
        ++records;
        korva_db* db = connection();
        korva_stmt* st = nullptr;
        int rc = korva_prepare(db, r.sql.c_str(), &st);
        std::vector<std::string> rows;
        if (rc == KORVA_OK) {
            const int columns = korva_column_count(st);
            if (r.colnames)
                rows.push_back(rowText(st, columns, true));
            while ((rc = korva_step(st)) == KORVA_ROW)
                rows.push_back(rowText(st, columns, false));
            if (rc == KORVA_DONE)
                rc = KORVA_OK;
        }
        const std::string message = rc == KORVA_OK ? std::string() : korva_errmsg(db);
        korva_finalize(st);
        if (r.kind == "statement" && r.arg == "ok") {
            if (rc != KORVA_OK)
                fail(r, "expected success, got: " + message);
        } else if (r.kind == "statement") {
            const std::string want = startsWith(r.arg, "error") ? r.arg.substr(5) : r.arg;
            const std::string text = want.empty() ? "" : want.substr(want.find_first_not_of(' '));
            if (rc == KORVA_OK)
                fail(r, "expected an error containing '" + text + "', but it succeeded");
            else if (message.find(text) == std::string::npos)
                fail(r, "expected an error containing '" + text + "', got: " + message);
        } else if (rc != KORVA_OK) {
            fail(r, "query failed: " + message);
        } else if (rows != r.expected) {
            std::string got;
            for (const auto& row : rows)
                got += "\n    " + row;
            std::string want;
            for (const auto& row : r.expected)
                want += "\n    " + row;
            fail(r, "wrong result; expected:" + want + "\n  got:" + got);
        }
    }
    for (auto& [name, db] : connections)
        korva_close(db);
    std::filesystem::remove_all(dir);
    std::printf("%s%s: %d records, %d failed\n", file, postgres ? " (PostgreSQL)" : "", records,
                failures);
    return failures ? 1 : 0;
}
