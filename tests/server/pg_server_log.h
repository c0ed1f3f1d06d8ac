// What the test cluster's server writes to its log, to prove what never reached it.
#pragma once

#include "../support/pg_test_database.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <fstream>
#include <iterator>
#include <string>

namespace korva::test {

// scripts/pg-cluster.sh writes the log beside the socket (host=DIR of the cluster's string).
inline std::string serverLog()
{
    const std::string cluster = pgCluster();
    const size_t at = cluster.find("host=");
    const std::string dir = cluster.substr(at + 5, cluster.find(' ', at) - at - 5);
    std::ifstream in(dir + "/server.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sessions opened on the database from now on log every statement with its bind values.
inline void logEveryStatement(const PgTestDatabase& db)
{
    PGconn* c = PQconnectdb(db.conninfo().c_str());
    PGresult* r = PQexec(c, ("ALTER DATABASE " + db.name() + " SET log_statement = 'all'").c_str());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
}

} // namespace korva::test
