// Creating the KORVA database in a PostgreSQL database: the demo, the refusal of a database that
// holds one and its replacement, where a generated role password goes, a connection string's
// password kept out of every message, and a creation killed before its commit.
#include "pg_support.h"
#include "pg_test_database.h"

#include "korva/dbi.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korva::test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPassword = "senha-de-teste-123";

// Creates with the given mode; returns "" or the error text.
std::string create(const std::string& name, int mode)
{
    char err[1024] = "";
    const int rc = korva_create_database(name.c_str(), mode, 0, err, sizeof err);
    return rc == KORVA_OK ? std::string() : std::string(err);
}

std::string korvaSchemas(PgSession& pg)
{
    return pg.scalar("SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'korva%'");
}

class PgCreation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("KORVA_ROLE_PASSWORD", kPassword, 1);
        unsetenv("KORVA_DEPLOYMENT_FILE");
        unsetenv("KORVA_TEST_STOP_AT");
        ASSERT_TRUE(database.ok());
    }
    PgTestDatabase database;
};

} // namespace

TEST_F(PgCreation, DemoIsRefusedOnceThereAndReplacedOnRequest)
{
    ASSERT_EQ(create(database.conninfo(), 1), "");
    PgSession pg(database.conninfo());
    EXPECT_EQ(pg.scalar("SELECT count(*) FROM korva.korva_database_mark"), "1");
    EXPECT_EQ(pg.scalar("SELECT count(*) FROM korva_fis.empresa"), "3");
    // Only the hash of the role password is kept.
    const std::string hash =
        pg.scalar("SELECT senha_hash FROM korva.role_senha WHERE role_name = 'KORVA_USER'");
    EXPECT_EQ(hash.rfind("pbkdf2-sha256$", 0), 0u) << hash;
    EXPECT_EQ(hash.find(kPassword), std::string::npos);

    pg.query("INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (99, 'x')");
    const std::string refused = create(database.conninfo(), 1);
    EXPECT_NE(refused.find("ORA-01119"), std::string::npos) << refused;
    EXPECT_NE(refused.find("already holds a KORVA database; --replace drops it first"),
              std::string::npos)
        << refused;
    EXPECT_EQ(pg.scalar("SELECT count(*) FROM korva_fis.empresa"), "4") << "refusal touched it";

    ASSERT_EQ(create(database.conninfo(), 0 | KORVA_CREATE_REPLACE), "");
    EXPECT_EQ(pg.scalar("SELECT count(*) FROM korva_fis.empresa"), "0");
    EXPECT_EQ(pg.scalar("SELECT count(*) FROM korva.mensagem_erro"), "4")
        << "the messages of the module's own errors are in every database";
    EXPECT_EQ(pg.scalar("SELECT count(*) FROM korva.dual"), "1");
    EXPECT_EQ(pg.scalar("SELECT count(*) FROM korva.korva_database_mark"), "1");
}

TEST_F(PgCreation, AGeneratedPasswordGoesToTheNamedDeploymentFileOnly)
{
    unsetenv("KORVA_ROLE_PASSWORD");
    const std::string refused = create(database.conninfo(), 0);
    EXPECT_NE(refused.find("--deployment FILE"), std::string::npos) << refused;
    PgSession pg(database.conninfo());
    EXPECT_EQ(korvaSchemas(pg), "0") << "refused before anything was made";

    const fs::path folder = fs::temp_directory_path() / ("korva-pgdep-" + database.name());
    fs::create_directories(folder);
    const std::string file = (folder / "erp.deployment.ini").string();
    setenv("KORVA_DEPLOYMENT_FILE", file.c_str(), 1);
    EXPECT_EQ(create(database.conninfo(), 0), "");
    unsetenv("KORVA_DEPLOYMENT_FILE");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("RolePassword="), std::string::npos) << text.str();
    struct stat st
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    fs::remove_all(folder);
}

TEST_F(PgCreation, AConnectionStringsPasswordStaysOutOfEveryMessage)
{
    const std::string secret = "Xy7-segredo-do-banco";
    const struct
    {
        std::string name;
        const char* why;
    } cases[] = {
        {database.conninfo() + " password=" + secret, "refused: it holds one"},
        {pgCluster() + " dbname=no_such_database password=" + secret, "no such database"},
        {"host=/nonexistent/socket/dir password=" + secret + " dbname=x", "no server there"},
        {"postgresql://korva:" + secret + "@/no_such_database?host=/nonexistent", "a URI"},
        {"password=" + secret + " dbname", "a string libpq cannot read"},
    };
    ASSERT_EQ(create(database.conninfo(), 0), "");
    for (const auto& c : cases) {
        const std::string err = create(c.name, 0);
        EXPECT_NE(err, "") << c.why;
        EXPECT_EQ(err.find(secret), std::string::npos) << c.why << ": " << err;
    }
}

TEST_F(PgCreation, ReplacingIsRefusedForADatabaseFile)
{
    const fs::path file = fs::temp_directory_path() / ("korva-pgrep-" + database.name() + ".db");
    const std::string err = create(file.string(), 1 | KORVA_CREATE_REPLACE);
    EXPECT_NE(err.find("replacing is for a PostgreSQL database"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(file));
}

// Stopped after everything but the mark and the commit, then killed: PostgreSQL drops the whole
// transaction, so the database holds nothing of it and the next creation finds it free.
TEST_F(PgCreation, AKilledCreationLeavesNothing)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("KORVA_TEST_STOP_AT", "pg-commit", 1);
        char err[1024] = "";
        _exit(korva_create_database(database.conninfo().c_str(), 1, 0, err, sizeof err) == KORVA_OK
                  ? 0
                  : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the creation ended before its stop point";
    PgSession pg(database.conninfo());
    // Its transaction is open and holds every table by now.
    EXPECT_EQ(pg.scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = '" +
                        database.name() + "' AND state LIKE 'idle in transaction%'"),
              "1");
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    EXPECT_EQ(korvaSchemas(pg), "0");
    // The server ends the dead client's transaction when it sees the socket close; the next
    // creation waits for that and then makes the database whole.
    EXPECT_EQ(create(database.conninfo(), 1), "");
    EXPECT_EQ(pg.scalar("SELECT count(*) FROM korva.korva_database_mark"), "1");
}
