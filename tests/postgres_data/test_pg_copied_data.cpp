// The data copied into PostgreSQL is the embedded server's, row for row: every table of the demo
// read back on both servers, numbers compared as decimals, dates as text, blobs as bytes.
#include "demo_pair.h"

#include <algorithm>
#include <map>

using namespace korva::test;

namespace {

// Rows of a table through the C API, blobs in bytea's hex form.
Rows embeddedRows(korva_db* db, const std::string& table)
{
    korva_stmt* st = nullptr;
    EXPECT_EQ(korva_prepare(db, ("select * from " + table + " t").c_str(), &st), KORVA_OK)
        << korva_errmsg(db);
    Rows out;
    while (st && korva_step(st) == KORVA_ROW) {
        out.emplace_back();
        for (int c = 0; c < korva_column_count(st); ++c) {
            if (korva_column_type(st, c) == KORVA_BLOB) {
                static constexpr char kHex[] = "0123456789abcdef";
                const auto* p = static_cast<const unsigned char*>(korva_column_blob(st, c));
                std::string hex = "\\x";
                for (int i = 0; i < korva_column_bytes(st, c); ++i)
                    hex += std::string{kHex[p[i] >> 4], kHex[p[i] & 15]};
                out.back().push_back(hex);
            } else {
                const char* t = korva_column_text(st, c);
                out.back().push_back(t ? decimalText(t) : "NULL");
            }
        }
    }
    korva_finalize(st);
    std::sort(out.begin(), out.end());
    return out;
}

Rows postgresRows(PgSession& pg, const std::string& table)
{
    Rows out = pg.query("select * from " + table + " t");
    for (auto& row : out)
        for (auto& v : row)
            v = decimalText(v);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(PgCopiedData, EveryTableOfTheDemoHoldsTheSameRows)
{
    DemoPair demo;
    korva_db* db = openDb(demo.file);
    PgSession pg(demo.pg.conninfo());
    const Rows tables =
        pg.query("select table_schema || '.' || table_name from information_schema.tables where "
                 "table_schema like 'korva%' and table_schema <> 'korva_rt' and table_name <> "
                 "'korva_database_mark' order by 1");
    ASSERT_GT(tables.size(), 50u);
    size_t copied = 0;
    for (const auto& t : tables) {
        // Each creation salts the role password's hash anew: the roles, not their hashes.
        const std::string what =
            t[0] == "korva.role_senha" ? "(select role_name from " + t[0] + ")" : t[0];
        const Rows want = embeddedRows(db, what);
        EXPECT_EQ(postgresRows(pg, what), want) << t[0];
        copied += want.size();
    }
    EXPECT_GT(copied, 200u);
    // Texts as written (accents, a line break inside a message), the logo's bytes.
    EXPECT_EQ(pg.scalar("select razao_social from korva_fis.empresa where codigo_empresa = 2"),
              "Irmãos Áurea Distribuição S/A");
    EXPECT_EQ(
        pg.scalar("select length(logotipo) from korva_fis.empresa where codigo_empresa = 1"),
        scalar(db, "select length(logotipo) from korva_fis.empresa where codigo_empresa = 1"));
    korva_close(db);
}

// The synthetic data of scale 1: pseudo-random amounts in every finance table, so a number that
// travelled as a binary double's digits would show in the sums. Per table its count, and per
// column its sum (numbers), bounds (dates) or count and total length (texts).
TEST(PgCopiedData, ScaleOneTablesHaveTheSameCountsAndSums)
{
    setenv("KORVA_ROLE_PASSWORD", kRolePassword, 1);
    TempDir dir;
    const std::string file = dir.file("scale.db");
    PgTestDatabase database;
    ASSERT_TRUE(database.ok());
    char err[1024] = "";
    ASSERT_EQ(korva_create_database(file.c_str(), 2, 1, err, sizeof err), KORVA_OK) << err;
    ASSERT_EQ(korva_create_database(database.conninfo().c_str(), 2, 1, err, sizeof err), KORVA_OK)
        << err;
    korva_db* db = openDb(file);
    PgSession pg(database.conninfo());
    const Rows columns =
        pg.query("select table_schema || '.' || table_name, column_name, data_type from "
                 "information_schema.columns where table_schema like 'korva%' and table_schema <> "
                 "'korva_rt' and table_name not in ('korva_database_mark', 'role_senha') "
                 "order by 1, ordinal_position");
    std::map<std::string, std::string> aggregates;
    for (const auto& c : columns) {
        std::string& list = aggregates[c[0]];
        if (list.empty())
            list = "count(*)";
        const std::string& name = c[1];
        if (c[2] == "numeric" || c[2] == "integer" || c[2] == "bigint")
            list += ", sum(" + name + ")";
        else if (c[2].rfind("timestamp", 0) == 0)
            list += ", min(" + name + "), max(" + name + ")";
        else if (c[2] == "bytea")
            list += ", count(" + name + ")";
        else
            list += ", count(" + name + "), sum(length(" + name + "))";
    }
    ASSERT_GT(aggregates.size(), 50u);
    for (const auto& [table, list] : aggregates) {
        Rows want = rows(db, "select " + list + " from " + table);
        for (auto& v : want[0])
            v = v == "NULL" ? v : decimalText(v);
        Rows got = pg.query("select " + list + " from " + table);
        for (auto& v : got[0])
            v = decimalText(v);
        EXPECT_EQ(got, want) << table << ": " << list;
    }
    EXPECT_NE(pg.scalar("select count(*) from korva_fin.titulo_receber"), "0");
    korva_close(db);
}
