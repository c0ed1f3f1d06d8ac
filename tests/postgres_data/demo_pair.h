// The demo database on both servers, made once for a test program: a file of the embedded
// server and a PostgreSQL database made by the same creation.
#pragma once

#include "pg_support.h"
#include "pg_test_database.h"
#include "test_support.h"

#include <memory>

namespace korva::test {

class DemoPair
{
public:
    DemoPair()
    {
        setenv("KORVA_ROLE_PASSWORD", kRolePassword, 1);
        file = createDemo(dir);
        char err[1024] = "";
        EXPECT_EQ(korva_create_database(pg.conninfo().c_str(), 1, 0, err, sizeof err), KORVA_OK)
            << err;
    }
    TempDir dir;
    std::string file;
    PgTestDatabase pg;
};

} // namespace korva::test
