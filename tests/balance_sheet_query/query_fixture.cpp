// The shared fixture of the balance sheet query tests.
#include "query_fixture.h"

#include "core/datetime.h"

#include <QDate>

namespace korva::test {

void QueryFixture::SetUp()
{
    // The test database connects, and the "Data_Base" component adopts that handle. Module queries
    // and exec() then share one connection and see each other's uncommitted rows.
    m_host = m_db.connect();
    m_database.adoptHandle(m_host);
}

void QueryFixture::TearDown()
{
    // Close makes the component forget the adopted handle; m_db owns the connection.
    m_database.close();
}

balance_sheet::BalanceSheetParameters QueryFixture::demoParameters()
{
    balance_sheet::BalanceSheetParameters p;
    p.codigoEmpresa = 1;
    p.codigoEmpresaLocal = 0;
    p.dataInicial = QDate(2025, 1, 1);
    p.dataFinal = QDate(2025, 6, 30);
    p.dataBase = QDate(2025, 7, 15);
    p.ocultarSaldoZero = false;
    // Warehouses 4 and 8. The bulk test's stock records use these same warehouse codes.
    p.almoxarifados = {4, 8};
    return p;
}

balance_sheet::BalanceSheetRows
QueryFixture::run(const balance_sheet::BalanceSheetParameters& parameters)
{
    return balance_sheet::runBalanceSheetQuery(parameters);
}

namespace {

QString cell(const QVariant& v)
{
    // NULL becomes empty text, which is why saldoOf matches an empty argument against NULL.
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double)
        return balance_sheet::plainNumber(v.toDouble());
    return v.toString();
}

} // namespace

double day2025(int d)
{
    // day2025(0) is 2025-01-01, and day2025(180) is 2025-06-30.
    return korva::fromQDate(QDate(2025, 1, 1)) + d;
}

QString rowText(const QVariantList& row)
{
    QStringList cells;
    for (const QVariant& v : row)
        cells << cell(v);
    return cells.join(u'\t');
}

QString saldoOf(const balance_sheet::BalanceSheetRows& rows, const QString& origem,
                const QString& subgrupo, const QString& detalhes1)
{
    // The columns are found by name on every call, and the first row matching all three values
    // wins.
    const int o = int(rows.columns.indexOf(QStringLiteral("ORIGEM")));
    const int s = int(rows.columns.indexOf(QStringLiteral("CODIGO_SUBGRUPO")));
    const int d = int(rows.columns.indexOf(QStringLiteral("DETALHES_1")));
    const int v = int(rows.columns.indexOf(QStringLiteral("SALDO")));
    for (const QVariantList& row : rows.rows)
        if (cell(row[o]) == origem && cell(row[s]) == subgrupo && cell(row[d]) == detalhes1)
            return cell(row[v]);
    return QStringLiteral("absent");
}

} // namespace korva::test
