// The host's commands on a PostgreSQL server name: the same demo, the same balance sheet to the
// cent and the same documents behind its lines as on a database file.
#include "host_process.h"
#include "pg_test_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using korva::test::HostRun;
using korva::test::runHost;
using korva::test::TempFolder;

const std::vector<std::string> kRole = {"KORVA_ROLE_PASSWORD=senha-de-teste-123"};

// The rows as a sorted list without their last column: the two "2101" lines of the demo tie on
// every ordering key of the statement, so their order and their numbers (the last column) are
// each engine's own.
std::vector<std::string> rowsUpToTheTie(const std::string& out)
{
    std::vector<std::string> rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        rows.push_back(line.substr(0, line.rfind('\t')));
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<std::string> demoRun(const std::string& server, std::vector<std::string> extra)
{
    std::vector<std::string> args = {"balance-sheet", server,        "--company",   "1",
                                     "--from",        "2025-01-01",  "--to",        "2025-06-30",
                                     "--base-date",   "2025-07-15",  "--warehouses", "4,8"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(HostOnPostgres, TheDemoGivesTheSameRowsAndDocumentsAsTheFile)
{
    korva::test::PgTestDatabase pg;
    ASSERT_TRUE(pg.ok());
    TempFolder dir;
    const std::string file = dir.file("demo.db");
    ASSERT_EQ(runHost({"init-db", file, "--demo"}, kRole).status, 0);
    const HostRun made = runHost({"init-db", pg.conninfo(), "--demo"}, kRole);
    ASSERT_EQ(made.status, 0) << made.err;

    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--rows"}, {"--rows", "--hide-zero"}, {"--detail", "F:102:1:"},
          {"--detail", "AF:104:1:"}, {"--detail", "B:101:1:12345-6"}, {"--detail", "T:299:2101:"}}) {
        const HostRun onFile = runHost(demoRun(file, extra));
        const HostRun onServer = runHost(demoRun(pg.conninfo(), extra));
        ASSERT_EQ(onFile.status, 0) << extra.back() << ": " << onFile.err;
        EXPECT_EQ(onServer.status, 0) << extra.back() << ": " << onServer.err;
        if (extra.front() == "--rows")
            EXPECT_EQ(rowsUpToTheTie(onServer.out), rowsUpToTheTie(onFile.out)) << extra.back();
        else
            EXPECT_EQ(onServer.out, onFile.out) << extra.back();
    }
}

} // namespace
