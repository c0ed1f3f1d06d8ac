// korva_open on a PostgreSQL name, through libkorva_dbi as a host calls it: a server it cannot
// reach and a database without a KORVA database are named in the error, the password never.
#include "../support/pg_test_database.h"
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
