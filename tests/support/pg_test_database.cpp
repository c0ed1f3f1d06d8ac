#include "pg_test_database.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace korva::test {
namespace {

bool adminCommand(const std::string& sql)
{
    PGconn* c = PQconnectdb(pgCluster().c_str());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            ADD_FAILURE() << sql << ": " << PQerrorMessage(c);
        PQclear(r);
    } else {
        ADD_FAILURE() << "cannot reach the test cluster: " << PQerrorMessage(c);
    }
    PQfinish(c);
    return ok;
}

} // namespace

std::string pgCluster()
{
    const char* c = std::getenv("KORVA_TEST_PG");
    if (!c || !*c) {
        ADD_FAILURE() << "KORVA_TEST_PG is not set: run the tests with ./run test, which starts "
                         "a PostgreSQL cluster for them";
        return {};
    }
    return c;
}

PgTestDatabase::PgTestDatabase(const std::string& options)
{
    static std::atomic<int> counter{0};
    const std::string cluster = pgCluster();
    if (cluster.empty())
        return;
    m_name = "korva_t" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    if (!adminCommand("CREATE DATABASE " + m_name + " TEMPLATE template0 ENCODING 'UTF8' " +
                      options))
        return;
    // The cluster's string names the maintenance database; a later dbname wins in libpq.
    m_conninfo = cluster + " dbname=" + m_name;
}

PgTestDatabase::~PgTestDatabase()
{
    if (!m_conninfo.empty())
        adminCommand("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
}

} // namespace korva::test
