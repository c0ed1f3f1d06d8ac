// Amounts that cancel only in decimal (0.10 + 0.20 - 0.30; 300.45 + 149.85 against 450.30,
// which binary floating point sums to 450.29999999999995) give the lines an accountant
// expects. The titles belong to local company 9 and the advance to company 3, which nothing
// else in the demo uses, so their lines hold only them and any binary residue would show.
#include "query_fixture.h"

using korva::balance_sheet::BalanceSheetParameters;
using korva::test::QueryFixture;
using korva::test::saldoOf;

TEST_F(QueryFixture, AmountsThatCancelInDecimalLeaveNoLine)
{
    const char* const rows[] = {
        // Bank account 9 (bank 1): opening 0.10, a credit of 0.20 and a debit of 0.30, no kept
        // closing balance, so its balance is summed from the days.
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE VALUES (9, 10, 1, 101, 'BB CENTAVOS', '90909', '9', "
        "'S', 1, 0.10)",
        "INSERT INTO KORVA_FIN.SALDO_CONTA VALUES (9, DATE '2025-02-01', 0, 0.20, NULL)",
        "INSERT INTO KORVA_FIN.SALDO_CONTA VALUES (9, DATE '2025-03-01', 0.30, 0, NULL)",
        // Open values 0.10, 0.20 and 0.70 - 1.00 of collection type 3 and of ledger account 58.
        "INSERT INTO KORVA_FIN.TITULO_RECEBER VALUES (130, 'R-130', 'F', 1, 9, 1, 3, NULL, NULL, "
        "DATE '2025-05-01', NULL, 0.10, 1, NULL)",
        "INSERT INTO KORVA_FIN.TITULO_RECEBER VALUES (131, 'R-131', 'F', 1, 9, 1, 3, NULL, NULL, "
        "DATE '2025-05-01', NULL, 0.20, 1, NULL)",
        "INSERT INTO KORVA_FIN.TITULO_RECEBER VALUES (132, 'R-132', 'F', 1, 9, 1, 3, NULL, NULL, "
        "DATE '2025-05-01', NULL, 0.70, 1, NULL)",
        "INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO VALUES (132, 132, NULL, DATE '2025-05-10', 1.00, "
        "1.00)",
        "INSERT INTO KORVA_FIN.TITULO_RECEBER VALUES (230, 'D-230', 'D', 1, 9, 1, NULL, 1, 58, "
        "DATE '2025-05-01', NULL, 0.10, 1, NULL)",
        "INSERT INTO KORVA_FIN.TITULO_RECEBER VALUES (231, 'D-231', 'D', 1, 9, 1, NULL, 1, 58, "
        "DATE '2025-05-01', NULL, 0.20, 1, NULL)",
        "INSERT INTO KORVA_FIN.TITULO_RECEBER VALUES (232, 'D-232', 'D', 1, 9, 1, NULL, 1, 58, "
        "DATE '2025-05-01', NULL, 0.70, 1, NULL)",
        "INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO VALUES (232, 232, NULL, DATE '2025-05-10', 1.00, "
        "1.00)",
        // An advance of 450.30 paid in March, offset by the instalment of one note of 300.45.
        "INSERT INTO KORVA_FIN.TITULO_PAGAR VALUES (430, 'AD-430', 'A', 3, 1, 1, DATE '2025-02-25', "
        "DATE '2025-03-01', 450.30, 1, NULL, 'A', NULL)",
        "INSERT INTO KORVA_FIN.ADIANTAMENTO_FORNECEDOR VALUES (30, 430, 450.30)",
        "INSERT INTO KORVA_MAT.NOTA_ENTRADA VALUES (730, 1, DATE '2025-03-14', DATE '2025-03-15', "
        "300.45)",
        "INSERT INTO KORVA_MAT.NOTA_ENTRADA VALUES (731, 1, DATE '2025-04-09', DATE '2025-04-10', "
        "149.85)",
        "INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA VALUES (30, 730, 430, 300.45)",
    };
    for (const char* sql : rows)
        exec(QString::fromUtf8(sql));
    BalanceSheetParameters p = demoParameters();
    p.codigoEmpresaLocal = 9;
    BalanceSheetParameters company3 = demoParameters();
    company3.codigoEmpresa = 3;

    // Before the second offset: the rows are read, and the advance is open for the rest.
    auto result = run(p);
    EXPECT_EQ(saldoOf(result, QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("90909-9"))
                  .toStdString(),
              "0");
    EXPECT_EQ(saldoOf(run(company3), QStringLiteral("AF"), QStringLiteral("1")).toStdString(),
              "149.85");

    // The second instalment uses the advance up; zero balances hidden.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA VALUES (31, 731, 430, 149.85)"));
    p.ocultarSaldoZero = true;
    result = run(p);
    // No open advance left: the branch's sum over none is NULL, as for a company without any.
    EXPECT_EQ(saldoOf(run(company3), QStringLiteral("AF"), QStringLiteral("1")).toStdString(), "")
        << "an advance used up by two offsets is no open advance";
    const struct
    {
        const char* why;
        const char* origem;
        const char* subgrupo;
        const char* detalhes1;
        const char* saldo;
    } lines[] = {
        {"an account whose days cancel is hidden with the zero balances", "B", "1", "90909-9",
         "absent"},
        {"other receivables that cancel leave no line", "D", "58", "", "absent"},
        {"a collection type whose titles cancel shows exactly 0", "F", "3", "", "0"},
        {"the other accounts stay", "B", "1", "12345-6", "6800.5"},
    };
    for (const auto& l : lines)
        EXPECT_EQ(saldoOf(result, QString::fromUtf8(l.origem), QString::fromUtf8(l.subgrupo),
                          QString::fromUtf8(l.detalhes1))
                      .toStdString(),
                  l.saldo)
            << l.why;
}
