// A fresh demo database per test, its connection adopted by "Data_Base" as the module's data
// module does after DBSync, and helpers to read the balance sheet lines the way --rows prints
// them (NULL as empty text, numbers plain).
#pragma once

#include "balance_sheet_query.h"
#include "testdatabase.h"

#include "db/database.h"

#include <gtest/gtest.h>

namespace korva::test {

class QueryFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    void exec(const QString& sql) { TestDatabase::exec(m_host, sql); }

    // The parameter set that docs/demo-data.md works out by hand.
    static balance_sheet::BalanceSheetParameters demoParameters();
    balance_sheet::BalanceSheetRows run(const balance_sheet::BalanceSheetParameters& parameters);

    TestDatabase m_db;
    korva_db* m_host = nullptr;
    korva::db::Database m_database{QStringLiteral("Data_Base")};
};

// The day number of 2025-01-01 plus d days, as the C API binds dates.
double day2025(int d);

// One row as a tab-separated line; NULL as empty, numbers as plainNumber prints them.
QString rowText(const QVariantList& row);
// The SALDO of the line with that ORIGEM, CODIGO_SUBGRUPO and DETALHES_1 (empty texts match
// NULL): its text, "" for a NULL amount, "absent" when there is no such line.
QString saldoOf(const balance_sheet::BalanceSheetRows& rows, const QString& origem,
                const QString& subgrupo, const QString& detalhes1 = {});

} // namespace korva::test
