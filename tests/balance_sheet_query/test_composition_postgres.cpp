// The composition of every demo line against the line on a PostgreSQL server: the same
// statements, translated for the other backend, still add up to the report's lines, with zero
// balances shown or hidden and for every company.
#include "balance_sheet_composition.h"
#include "pg_test_database.h"

#include "db/database.h"

#include <korva/dbi.h>

#include <gtest/gtest.h>

namespace korva::test {
void expectDemoRunsComposed(balance_sheet::BalanceSheetParameters demo);
}

namespace {

TEST(PostgresComposition, EveryDemoLineIsTheSumOfItsDocuments)
{
    korva::test::PgTestDatabase pg;
    ASSERT_TRUE(pg.ok());
    ::setenv("KORVA_ROLE_PASSWORD", "senha-de-teste-123", 0);
    char err[512] = {};
    ASSERT_EQ(korva_create_database(pg.conninfo().c_str(), 1, 0, err, sizeof err), KORVA_OK) << err;
    korva_db* db = nullptr;
    ASSERT_EQ(korva_open(pg.conninfo().c_str(), "KORVA", &db), KORVA_OK) << korva_errmsg(db);
    {
        korva::db::Database database(QStringLiteral("Data_Base"));
        database.adoptHandle(db);
        korva::balance_sheet::BalanceSheetParameters p;
        p.codigoEmpresa = 1;
        p.dataInicial = QDate(2025, 1, 1);
        p.dataFinal = QDate(2025, 6, 30);
        p.dataBase = QDate(2025, 7, 15);
        p.almoxarifados = {4, 8};
        korva::test::expectDemoRunsComposed(p);
        database.close();
    }
    korva_close(db);
}

} // namespace
