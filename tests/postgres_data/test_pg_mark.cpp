// pgDatabaseProblem, which a connection asks before it serves a PostgreSQL database: a database
// is served only when its creation committed its mark.
#include "pg_support.h"
#include "pg_test_database.h"

#include "data/database_creator.h"
#include "postgres/pg_database_mark.h"

#include <cstdlib>

using namespace korva::test;

TEST(PgDatabaseMark, OnlyACompleteDatabaseHasNoProblem)
{
    const struct
    {
        const char* what;
        const char* setup;   // on a database of the demo, or "" for an empty one
        const char* problem; // part of the message, "" for none
    } cases[] = {
        {"an empty database", nullptr, "it holds no KORVA database"},
        {"schemas made by hand", "CREATE SCHEMA korva; CREATE TABLE korva.dual (dummy text)",
         "it is not a complete KORVA database"},
        {"the mark's row deleted", "DELETE FROM korva.korva_database_mark",
         "its completion mark is gone"},
        {"a complete database", "", ""},
    };
    setenv("KORVA_ROLE_PASSWORD", "senha-de-teste-123", 1);
    for (const auto& c : cases) {
        PgTestDatabase database;
        ASSERT_TRUE(database.ok());
        PgSession pg(database.conninfo());
        if (c.setup && std::string(c.setup).rfind("CREATE", 0) == 0) {
            pg.query(c.setup);
        } else if (c.setup) {
            korva::server::createDatabase(database.conninfo(), korva::server::SeedMode::Demo, 0);
            pg.query(c.setup);
        }
        const std::string problem = korva::server::pgDatabaseProblem(pg.handle());
        if (!*c.problem) {
            EXPECT_EQ(problem, "") << c.what;
            continue;
        }
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        EXPECT_NE(problem.find("database \"" + database.name() + "\" failed verification check"),
                  std::string::npos)
            << problem;
    }
}
