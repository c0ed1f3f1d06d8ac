// The demo balance sheet against the figures worked out by hand in docs/demo-data.md: every
// line in delivered order, every group subtotal, both large-group totals and the result.
#include "query_fixture.h"

#include <QMap>

#include <algorithm>

using korva::test::QueryFixture;
using korva::test::rowText;

namespace {

// docs/demo-data.md, "Expected rows" (company 1, all local companies, 01/01/2025 to 30/06/2025,
// base date 15/07/2025, warehouses 4 and 8, zero balances shown). Columns in result order.
const char* const kExpected[] = {
    "1\tATIVO\t101\tBANCOS CONTA MOVIMENTO\tB\t1\tBB MOVIMENTO\t12345-6\tBANCO DO "
    "BRASIL\t6800.5\t6800.5\t3\t1",
    "1\tATIVO\t101\tBANCOS CONTA MOVIMENTO\tB\t1\tBB POUPANCA\t99887-1\tBANCO DO "
    "BRASIL\t0\t0\t3\t2",
    "1\tATIVO\t101\tBANCOS CONTA MOVIMENTO\tB\t237\tBRADESCO "
    "MOVIMENTO\t7788\tBRADESCO\t1500\t1500\t3\t3",
    "1\tATIVO\t102\tCLIENTES\tF\t1\tCARTEIRA\t\t\t850\t850\t3\t1",
    "1\tATIVO\t102\tCLIENTES\tF\t2\tCOBRANCA BANCARIA\t\t\t3000\t3000\t3\t2",
    "1\tATIVO\t102\tCLIENTES\tDV\t9999\t(-) DEVOLUCOES DE VENDAS\t\t\t-550\t-550\t3\t3",
    "1\tATIVO\t103\tESTOQUES\tE\t4\tAlmoxarifado Central\t\t\t1075.83\t1075.83\t2\t1",
    "1\tATIVO\t103\tESTOQUES\tE\t8\tDepósito de Produtos Acabados\t\t\t266.67\t266.67\t2\t2",
    "1\tATIVO\t104\tADIANTAMENTOS\tAF\t1\tANDIANTAMENTO FORNECEDORES\t\t\t4100\t4100\t1\t1",
    "1\tATIVO\t105\tAPLICACOES FINANCEIRAS\tB\t341\tITAU APLICACAO\t55001-X\tITAU "
    "UNIBANCO\t20250.25\t20250.25\t1\t1",
    "1\tATIVO\t199\tDIVERSOS\tD\t1101\tEMPRESTIMOS A COLIGADAS\t\t\t5200\t5200\t2\t1",
    "1\tATIVO\t199\tDIVERSOS\tD\t1102\tADIANTAMENTOS A EMPREGADOS\t\t\t75\t75\t2\t2",
    "2\tPASSIVO\t201\tFORNECEDORES\tM\t57\tFORNECEDORES NACIONAIS\t\t\t839.99\t-839.99\t2\t1",
    "2\tPASSIVO\t201\tFORNECEDORES\tDC\t9999\t(-) DEVOLUÇÕES DE COMPRAS\t\t\t-940\t940\t2\t2",
    "2\tPASSIVO\t202\tADIANTAMENTOS\tAC\t1\tADIANTAMENTO CLIENTES\t\t\t900\t-900\t2\t1",
    "2\tPASSIVO\t202\tADIANTAMENTOS\tCI\t2\tCREDITOS NÃO IDENTIFICADOS\t\t\t1480\t-1480\t2\t2",
    "2\tPASSIVO\t299\tDIVERSOS\tD\t2101\tIMPOSTOS A RECOLHER\t\t\t750\t-750\t4\t1",
    "2\tPASSIVO\t299\tDIVERSOS\tT\t2101\tIMPOSTOS A RECOLHER\t\t\t400\t-400\t4\t2",
    "2\tPASSIVO\t299\tDIVERSOS\tD\t2102\tEMPRESTIMOS BANCARIOS\t\t\t750\t-750\t4\t3",
    "2\tPASSIVO\t299\tDIVERSOS\tD\t\t\t\t\t120\t-120\t4\t4",
    "1\tATIVO\t\t\tB\t237\tBRADESCO GARANTIA\t4455-0\tBRADESCO\t750\t750\t1\t1",
};

// Rows that tie on CODIGO_GRUPO, CODIGO_SUBGRUPO and DETALHES_1 come in no fixed order, and
// their numbers among themselves are not fixed either: compare such runs as sets, numbers apart.
QStringList canonical(const QStringList& lines)
{
    QStringList out;
    for (qsizetype i = 0; i < lines.size();) {
        const auto key = [](const QString& l) {
            const QStringList c = l.split(u'\t');
            return QStringList{c[2], c[5], c[7]};
        };
        qsizetype j = i + 1;
        while (j < lines.size() && key(lines[j]) == key(lines[i]))
            ++j;
        QStringList run, numbers;
        for (qsizetype k = i; k < j; ++k) {
            QStringList c = lines[k].split(u'\t');
            numbers << c.takeLast();
            run << c.join(u'\t');
        }
        run.sort();
        numbers.sort();
        for (qsizetype k = 0; k < run.size(); ++k)
            out << run[k] + u'\t' + numbers[k];
        i = j;
    }
    return out;
}

} // namespace

TEST_F(QueryFixture, DemoBalanceSheetMatchesTheHandComputedRows)
{
    const auto result = run(demoParameters());
    EXPECT_EQ(result.columns,
              QString::fromLatin1(
                  "CODIGO_GRANDE_GRUPO DESCRICAO_GRANDE_GRUPO CODIGO_GRUPO DESCRICAO_GRUPO ORIGEM "
                  "CODIGO_SUBGRUPO DESCRICAO_SUBGRUPO DETALHES_1 DETALHES_2 SALDO SALDO_COMPUTADO "
                  "ROWCONTROL_COUNT ROWCONTROL_NUM")
                  .split(u' '));
    QStringList actual, expected;
    for (const QVariantList& row : result.rows)
        actual << rowText(row);
    for (const char* line : kExpected)
        expected << QString::fromUtf8(line);
    const QStringList a = canonical(actual), e = canonical(expected);
    ASSERT_EQ(a.size(), e.size()) << actual.join(u'\n').toStdString();
    for (qsizetype i = 0; i < e.size(); ++i)
        EXPECT_EQ(a[i].toStdString(), e[i].toStdString()) << "row " << i + 1;
}

TEST_F(QueryFixture, DemoTotalsMatchTheDocument)
{
    const auto result = run(demoParameters());
    const int grande = int(result.columns.indexOf(QStringLiteral("CODIGO_GRANDE_GRUPO")));
    const int grupo = int(result.columns.indexOf(QStringLiteral("CODIGO_GRUPO")));
    const int saldo = int(result.columns.indexOf(QStringLiteral("SALDO")));
    const int computado = int(result.columns.indexOf(QStringLiteral("SALDO_COMPUTADO")));
    QMap<QString, double> groups;
    double ativo = 0, passivo = 0, resultado = 0;
    for (const QVariantList& row : result.rows) {
        const double s = row[saldo].isValid() ? row[saldo].toDouble() : 0.0;
        groups[row[grupo].isValid() ? QString::number(row[grupo].toDouble())
                                    : QStringLiteral("none")] += s;
        (row[grande].toDouble() == 1 ? ativo : passivo) += s;
        resultado += row[computado].isValid() ? row[computado].toDouble() : 0.0;
    }
    const QMap<QString, double> expected = {
        {QStringLiteral("101"), 8300.50},  {QStringLiteral("102"), 3300.00},
        {QStringLiteral("103"), 1342.50},  {QStringLiteral("104"), 4100.00},
        {QStringLiteral("105"), 20250.25}, {QStringLiteral("199"), 5275.00},
        {QStringLiteral("201"), -100.01},  {QStringLiteral("202"), 2380.00},
        {QStringLiteral("299"), 2020.00},  {QStringLiteral("none"), 750.00},
    };
    ASSERT_EQ(groups.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_NEAR(groups[it.key()], it.value(), 0.005) << it.key().toStdString();
    EXPECT_NEAR(ativo, 43318.25, 0.005);
    EXPECT_NEAR(passivo, 4299.99, 0.005);
    EXPECT_NEAR(resultado, 39018.26, 0.005);
}
