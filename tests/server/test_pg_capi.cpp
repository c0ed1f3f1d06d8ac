// korva_open on a PostgreSQL name, through libkorva_dbi as a host calls it: a server it cannot
// reach and a database without a KORVA database are named in the error, the password never.
#include "../support/pg_test_database.h"
#include "pg_server_log.h"
#include "test_support.h"

using namespace korva::test;

namespace {

constexpr const char* kSecret = "segredo-8c1f";

std::string openError(const std::string& name)
{
    korva_db* db = nullptr;
    const int rc = korva_open(name.c_str(), "ana", &db);
    std::string error = korva_errmsg(db);
    korva_close(db);
    return rc == KORVA_OK ? "" : error;
}

} // namespace

TEST(PgCApi, OpeningNamesTheFaultButNeverThePassword)
{
    PgTestDatabase empty;
    ASSERT_TRUE(empty.ok());
    const std::string secret = std::string(" password=") + kSecret;
    struct Case
    {
        std::string name;
        std::string error; // the message starts with it
    };
    const Case cases[] = {
        {"host=/nonexistent-korva port=5432 dbname=x user=postgres" + secret,
         "ORA-12154: could not connect to the database server (host=/nonexistent-korva "
         "port=5432 dbname=x user=postgres): "},
        {std::string("postgresql://postgres:") + kSecret + "@/x?host=/nonexistent-korva",
         "ORA-12154: could not connect to the database server"},
        {std::string("postgresql://postgres:") + kSecret + "@/x?host=/nonexistent-korva&" +
             kSecret + "=1",
         "ORA-12154: could not connect to the database server: the connection string is "
         "malformed"},
        {"host=/nonexistent-korva" + secret + " dbname", "ORA-12154"},
        {empty.conninfo() + secret,
         "ORA-01122: database \"" + empty.name() + "\" failed verification check"},
    };
    for (const Case& c : cases) {
        const std::string error = openError(c.name);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << "\n" << error;
        EXPECT_EQ(error.find(kSecret), std::string::npos) << error;
    }

    // Once it holds a KORVA database, the same name opens, as the user in capitals.
    setenv("KORVA_ROLE_PASSWORD", kRolePassword, 1);
    char err[512] = "";
    ASSERT_EQ(korva_create_database(empty.conninfo().c_str(), 0, 0, err, sizeof err), KORVA_OK)
        << err;
    korva_db* db = nullptr;
    ASSERT_EQ(korva_open((empty.conninfo() + secret).c_str(), "ana", &db), KORVA_OK)
        << korva_errmsg(db);
    EXPECT_STREQ(korva_user(db), "ANA");
    korva_close(db);
}

// SET ROLE through the whole path (translator, session): the server logs every statement with
// its bind values, and neither the right nor a wrong password is among them.
TEST(PgCApi, SetRolePasswordsNeverReachTheServer)
{
    PgTestDatabase database;
    ASSERT_TRUE(database.ok());
    const std::string right = "papel-" + database.name();
    const std::string wrong = "errada-" + database.name();
    setenv("KORVA_ROLE_PASSWORD", right.c_str(), 1);
    char err[512] = "";
    ASSERT_EQ(korva_create_database(database.conninfo().c_str(), 0, 0, err, sizeof err), KORVA_OK)
        << err;
    logEveryStatement(database);
    korva_db* db = openDb(database.conninfo());
    const auto setRole = [&](const std::string& password) {
        korva_stmt* st = nullptr;
        int rc = korva_prepare(
            db, ("SET ROLE KORVA_USER IDENTIFIED BY \"" + password + "\"").c_str(), &st);
        if (rc == KORVA_OK)
            rc = korva_step(st);
        korva_finalize(st);
        return rc;
    };
    EXPECT_EQ(setRole(wrong), KORVA_ERROR);
    EXPECT_STREQ(korva_errmsg(db), "ORA-01979: missing or invalid password for role 'KORVA_USER'");
    EXPECT_EQ(scalar(db, "select count(*) from session_roles"), "0");
    EXPECT_EQ(setRole(right), KORVA_DONE);
    EXPECT_EQ(scalar(db, "select role from session_roles"), "KORVA_USER");
    korva_close(db);

    const std::string log = serverLog();
    ASSERT_NE(log.find("korva.role_senha"), std::string::npos) << "the statements are not logged";
    EXPECT_EQ(log.find(right), std::string::npos);
    EXPECT_EQ(log.find(wrong), std::string::npos);
}
