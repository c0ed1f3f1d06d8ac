// The balance sheet as a workbook: the demo balance sheet written and read back (formulas, cached
// values against the figures worked out by hand in docs/demo-data.md, outline levels, frozen
// header, paper), sums to the cent where binary fractions would drift, and the empty run.
#include "query_fixture.h"
#include "xlsxreadback.h"

#include "balance_sheet_workbook.h"

#include <QTemporaryDir>

using korva::balance_sheet::WorkbookHeader;
using korva::balance_sheet::BalanceSheetRows;
using korva::test::QueryFixture;

namespace {

const QString kAmount = QStringLiteral("#,##0.00;(#,##0.00)");

XlsxSheet written(const BalanceSheetRows& rows, const WorkbookHeader& header = {})
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("balanco.xlsx"));
    korva::balance_sheet::saveBalanceSheetWorkbook(file, rows, header);
    const XlsxBook book = readXlsx(file);
    EXPECT_EQ(book.sheetNames(), QStringList{QString::fromUtf8("Balanço Patrimonial")});
    return book.sheets.empty() ? XlsxSheet{} : book.sheets[0];
}

BalanceSheetRows rowsOf(const std::vector<QVariantList>& lines)
{
    BalanceSheetRows r;
    r.columns = QStringLiteral("CODIGO_GRANDE_GRUPO DESCRICAO_GRANDE_GRUPO CODIGO_GRUPO "
                               "DESCRICAO_GRUPO ORIGEM CODIGO_SUBGRUPO DESCRICAO_SUBGRUPO DETALHES_1 "
                               "DETALHES_2 SALDO SALDO_COMPUTADO ROWCONTROL_COUNT ROWCONTROL_NUM")
                    .split(u' ');
    for (const QVariantList& l : lines)
        r.rows << l;
    return r;
}

TEST_F(QueryFixture, DemoBalanceSheetWorkbookKeepsTheReportsStructureAndFigures)
{
    const auto parameters = demoParameters();
    const WorkbookHeader header =
        korva::balance_sheet::workbookHeaderOf(parameters, QStringLiteral("KORVA"));
    const XlsxSheet s = written(run(parameters), header);

    // Header texts, the column-header row frozen with everything above it.
    EXPECT_EQ(s.cell(QStringLiteral("A1"))->value, QString::fromUtf8("Balanço Patrimonial"));
    EXPECT_EQ(s.cell(QStringLiteral("B2"))->value, u" <Todas>");
    EXPECT_EQ(s.cell(QStringLiteral("B3"))->value, u"1");
    EXPECT_EQ(s.cell(QStringLiteral("B4"))->value, u"01/01/2025 a 30/06/2025");
    EXPECT_EQ(s.cell(QStringLiteral("B6"))->value, u"4,8");
    EXPECT_EQ(s.cell(QStringLiteral("E10"))->value, u"Saldo");
    EXPECT_EQ(s.frozenRows, 10);
    EXPECT_EQ(s.repeatedRows, u"$10:$10");
    EXPECT_EQ(s.paperSize, 1);
    EXPECT_TRUE(s.fitToWidth);

    // Every subtotal, large-group total and the result: formula over the cells it adds, cached
    // value equal to docs/demo-data.md to the cent. The untyped bank account comes after the
    // liabilities, so ATIVO opens a second time, as the printed report's groups do.
    struct Total
    {
        const char* ref;
        const char* formula;
        const char* value;
    };
    const Total totals[] = {
        {"F15", "SUM(E12:E14)", "8300.5"},   // BANCOS CONTA MOVIMENTO
        {"F19", "SUM(E16:E18)", "3300"},     // CLIENTES, net of returns
        {"F22", "SUM(E20:E21)", "1342.5"},   // ESTOQUES
        {"F24", "SUM(E23:E23)", "4100"},     // ADIANTAMENTOS
        {"F26", "SUM(E25:E25)", "20250.25"}, // APLICACOES FINANCEIRAS
        {"F29", "SUM(E27:E28)", "5275"},     // DIVERSOS
        {"F30", "SUM(E12:E29)", "42568.25"}, // ATIVO
        {"F34", "SUM(E32:E33)", "-100.01"},  // FORNECEDORES, net of returns
        {"F37", "SUM(E35:E36)", "2380"},
        {"F42", "SUM(E38:E41)", "2020"},
        {"F43", "SUM(E32:E42)", "4299.99"},  // PASSIVO
        {"F46", "SUM(E45:E45)", "750"},      // the account without type
        {"F47", "SUM(E45:E46)", "750"},
        {"F48", "SUM(G11:G47)", "39018.26"}, // RESULTADO DO BALANÇO
    };
    for (const Total& t : totals) {
        SCOPED_TRACE(t.ref);
        const XlsxCell* c = s.cell(QLatin1StringView(t.ref));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->formula, QLatin1StringView(t.formula));
        EXPECT_EQ(c->value, QLatin1StringView(t.value));
        EXPECT_EQ(c->numberFormat, kAmount);
    }
    EXPECT_EQ(s.cell(QStringLiteral("A11"))->value, u"ATIVO");
    EXPECT_EQ(s.cell(QStringLiteral("A31"))->value, u"PASSIVO");
    EXPECT_EQ(s.cell(QStringLiteral("A48"))->value, QString::fromUtf8("RESULTADO DO BALANÇO"));
    EXPECT_EQ(s.lastRow(), 48);

    // Lines: group description on the first line only, code, description, account, amount.
    EXPECT_EQ(s.cell(QStringLiteral("A12"))->value, u"BANCOS CONTA MOVIMENTO");
    EXPECT_EQ(s.cell(QStringLiteral("A13")), nullptr);
    EXPECT_EQ(s.cell(QStringLiteral("B14"))->value, u"237");
    EXPECT_EQ(s.cell(QStringLiteral("D12"))->value, u"12345-6");
    EXPECT_EQ(s.cell(QStringLiteral("E18"))->value, u"-550");
    EXPECT_EQ(s.cell(QStringLiteral("E18"))->numberFormat, kAmount);
    EXPECT_EQ(s.cell(QStringLiteral("G32"))->value, u"-839.99");

    // Lines fold into their subtotal, groups into their large-group total.
    const std::pair<int, int> levels[] = {{11, 0}, {12, 2}, {14, 2}, {15, 1}, {29, 1}, {30, 0},
                                          {41, 2}, {42, 1}, {43, 0}, {45, 2}, {48, 0}};
    for (const auto& [row, level] : levels) {
        const auto it = s.rowLevels.find(row);
        EXPECT_EQ(it == s.rowLevels.end() ? 0 : it->second, level) << "row " << row;
    }
    // Columns fit their longest entry.
    EXPECT_GE(s.columnWidths.at(3), QString::fromUtf8("Depósito de Produtos Acabados").size());
}

TEST(BalanceSheetWorkbook, SumsAreExactToTheCent)
{
    // 0.1 + 0.2 - 0.3 is not 0 in binary fractions; in cents it is.
    const XlsxSheet s = written(rowsOf({
        {1, QStringLiteral("ATIVO"), 102, QStringLiteral("CLIENTES"), QStringLiteral("F"), 1,
         QStringLiteral("A"), QVariant(), QVariant(), 0.1, 0.1, 4, 1},
        {1, QStringLiteral("ATIVO"), 102, QStringLiteral("CLIENTES"), QStringLiteral("F"), 2,
         QStringLiteral("B"), QVariant(), QVariant(), 0.2, 0.2, 4, 2},
        {1, QStringLiteral("ATIVO"), 102, QStringLiteral("CLIENTES"), QStringLiteral("DV"), 9999,
         QStringLiteral("(-) DEVOLUCOES DE VENDAS"), QVariant(), QVariant(), QVariant(), QVariant(), 4, 3},
        {1, QStringLiteral("ATIVO"), 102, QStringLiteral("CLIENTES"), QStringLiteral("F"), 3,
         QStringLiteral("C"), QVariant(), QVariant(), -0.3, -0.3, 4, 4},
    }));
    EXPECT_EQ(s.cell(QStringLiteral("F16"))->value, u"0");
    EXPECT_EQ(s.cell(QStringLiteral("F17"))->value, u"0");
    EXPECT_EQ(s.cell(QStringLiteral("F18"))->value, u"0");
    // The line without an amount leaves its cell empty and adds nothing.
    EXPECT_EQ(s.cell(QStringLiteral("E14")), nullptr);

    const std::pair<QVariant, qint64> amounts[] = {
        {0.1, 10}, {-0.25, -25}, {1234567.89, 123456789},
        {QStringLiteral("1234.565"), 123457}, {QStringLiteral("-0.005"), -1},
        {QStringLiteral("12"), 1200}};
    for (const auto& [amount, cents] : amounts)
        EXPECT_EQ(korva::balance_sheet::centsOf(amount), cents) << amount.toString().toStdString();
    EXPECT_FALSE(korva::balance_sheet::centsOf(QVariant()).has_value());
    EXPECT_THROW(korva::balance_sheet::centsOf(QStringLiteral("1,5")), std::invalid_argument);
}

TEST(BalanceSheetWorkbook, AnEmptyRunGivesTheHeaderAndAZeroResult)
{
    const XlsxSheet s = written(rowsOf({}));
    EXPECT_EQ(s.cell(QStringLiteral("A10"))->value, u"Grupo");
    EXPECT_EQ(s.cell(QStringLiteral("A11"))->value, QString::fromUtf8("RESULTADO DO BALANÇO"));
    EXPECT_EQ(s.cell(QStringLiteral("F11"))->value, u"0");
    EXPECT_EQ(s.lastRow(), 11);

    BalanceSheetRows missing;
    missing.columns = QStringList{QStringLiteral("SALDO")};
    QTemporaryDir dir;
    EXPECT_THROW(korva::balance_sheet::saveBalanceSheetWorkbook(dir.filePath(QStringLiteral("x.xlsx")),
                                                                missing, {}),
                 std::invalid_argument);
}

} // namespace
