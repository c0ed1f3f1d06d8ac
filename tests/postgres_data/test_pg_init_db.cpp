// korva-host init-db on a PostgreSQL connection string, from the outside: what it prints (never
// the connection string, which may hold a password), where the generated role password goes,
// the refusal of a database that holds one, and the flags that are for PostgreSQL alone.
#include "host_process.h"
#include "pg_support.h"
#include "pg_test_database.h"

using namespace korva::test;

namespace {

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(PgInitDb, CreatesRefusesAndReplacesWithoutPrintingTheConnectionString)
{
    PgTestDatabase database;
    ASSERT_TRUE(database.ok());
    TempFolder dir;
    const std::string secret = "Pw-9-nao-mostrar";
    const std::string name = database.conninfo() + " password=" + secret;
    const std::string ini = dir.file("erp.ini");
    const std::vector<std::string> generated = {"KORVA_ROLE_PASSWORD=", "KORVA_DEPLOYMENT_FILE="};

    const HostRun made = runHost({"init-db", name, "--demo", "--deployment", ini}, generated);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(has(made.out, "created the PostgreSQL database (with the demo data)")) << made.out;
    EXPECT_TRUE(has(made.out, "role password written to " + ini)) << made.out;
    EXPECT_TRUE(has(contents(ini), "RolePassword=")) << contents(ini);

    const HostRun refused = runHost({"init-db", name, "--demo", "--deployment", ini}, generated);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(has(refused.err, "already holds a KORVA database; --replace drops it first"))
        << refused.err;

    const HostRun replaced = runHost({"init-db", name, "--replace"}, {"KORVA_ROLE_PASSWORD=r-123"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_TRUE(has(replaced.out, "created the PostgreSQL database (empty)")) << replaced.out;
    PgSession pg(database.conninfo());
    EXPECT_EQ(pg.scalar("select count(*) from korva_fis.empresa"), "0");

    for (const HostRun* run : {&made, &refused, &replaced}) {
        EXPECT_FALSE(has(run->out + run->err, secret));
        EXPECT_FALSE(has(run->out + run->err, database.conninfo()));
    }
}

TEST(PgInitDb, PostgresFlagsAreRefusedForAFile)
{
    TempFolder dir;
    for (const std::vector<std::string>& flags :
         {std::vector<std::string>{"--replace"}, {"--deployment", dir.file("x.ini")}}) {
        std::vector<std::string> args = {"init-db", dir.file("erp.db"), "--demo"};
        args.insert(args.end(), flags.begin(), flags.end());
        const HostRun run = runHost(args, {"KORVA_ROLE_PASSWORD=r-123"});
        EXPECT_EQ(run.status, 2) << flags[0];
        EXPECT_TRUE(has(run.err, "are for a PostgreSQL database")) << run.err;
    }
    EXPECT_TRUE(dir.names().empty());
}
