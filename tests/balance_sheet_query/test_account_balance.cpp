// An account's balance before a day comes from the closing balance of its latest earlier day;
// a day that carries none falls back to the opening balance plus every earlier day's credits
// less its debits. One account, a table of dates around its days.
#include "query_fixture.h"

#include <korva/dbi.h>

#include <optional>

using korva::test::day2025;
using korva::test::QueryFixture;

namespace {

std::optional<double> saldoAnterior(korva_db* db, double conta, double date)
{
    korva_stmt* st = nullptr;
    EXPECT_EQ(korva_prepare(db, "select korva_fin.saldo_anterior(:c, :d) from dual", &st),
              KORVA_OK)
        << korva_errmsg(db);
    korva_bind_double(st, "c", conta);
    korva_bind_datetime(st, "d", date);
    std::optional<double> out;
    EXPECT_EQ(korva_step(st), KORVA_ROW) << korva_errmsg(db);
    if (korva_column_type(st, 0) != KORVA_NULL)
        out = korva_column_double(st, 0);
    korva_finalize(st);
    return out;
}

} // namespace

TEST_F(QueryFixture, AccountBalanceTakesTheLatestClosingBalanceBeforeTheDay)
{
    exec(QStringLiteral("SAVEPOINT carga"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, "
                        "SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, SALDO_INICIAL) VALUES (900, 1, 1, 1000)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, "
                        "SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, SALDO_INICIAL) VALUES (901, 1, 1, NULL)"));
    // Day 40's closing balance disagrees with the totals on purpose: the kept figure is the one
    // answered, as the bank module records it.
    const char* const days[] = {
        "(900, DATE '2025-01-11', 100, NULL, 900)",
        "(900, DATE '2025-01-21', NULL, 50.25, 950.25)",
        "(900, DATE '2025-01-31', 10, NULL, NULL)",
        "(900, DATE '2025-02-10', 0, 0, 5000)",
    };
    for (const char* values : days)
        exec(QStringLiteral("INSERT INTO KORVA_FIN.SALDO_CONTA (SEQUENCIAL_CONTA_CORRENTE, DATA, "
                            "VALOR_DEBITO, VALOR_CREDITO, SALDO) VALUES ") +
             QString::fromLatin1(values));

    const struct
    {
        const char* why;
        double conta;
        int day;
        std::optional<double> expected;
    } cases[] = {
        {"no earlier day: the opening balance", 900, 5, 1000},
        {"the day itself does not count", 900, 10, 1000},
        {"the day after: its closing balance", 900, 11, 900},
        {"a later closing balance", 900, 25, 950.25},
        {"latest day without one: opening plus every earlier day", 900, 31, 940.25},
        {"the kept closing balance, not a recount", 900, 45, 5000},
        {"no opening balance and no days: zero", 901, 45, 0},
        {"an unknown account: NULL", 999, 45, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto got = saldoAnterior(m_host, c.conta, day2025(c.day));
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.expected);
        }
    }
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT carga"));
}
