// The balance sheet's report query (Qr_Relatorio): its fixed statement text, the six values it
// is bound with, and one routine that stages the warehouse list, binds and reads every row.
// The window, the host's balance-sheet command and the tests all go through runBalanceSheetQuery,
// so the way the statement reaches the server is decided in one place.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>

struct korva_db;

namespace korva::balance_sheet {

// The statement, Oracle SQL; the same text on every run.
const std::string& qrRelatorioText();

// What a run binds: the parameter names of the statement, and the warehouse codes staged under
// key 1 of the IN-list staging table before it opens.
struct BalanceSheetParameters
{
    double codigoEmpresa = 0;      // CODIGO_EMPRESA, 0 for all companies
    double codigoEmpresaLocal = 0; // CODIGO_EMPRESA_LOCAL, 0 for all
    QDate dataInicial;             // DATA_INICIAL
    QDate dataFinal;               // DATA_FINAL
    QDate dataBase;                // DATA_BASE
    bool ocultarSaldoZero = false; // OCULTAR_SALDO_ZERO
    QList<int> almoxarifados;
};

// The thirteen result columns in delivered order; numbers come as double, texts as QString,
// NULL as an invalid QVariant.
struct BalanceSheetRows
{
    QStringList columns;
    QList<QVariantList> rows;
};

// Stages the warehouses, binds and runs the statement on `db`, reading every row. A server error
// (an unknown function, a division by zero, ...) throws std::runtime_error with the server's
// message; nothing is returned then.
BalanceSheetRows runBalanceSheetQuery(korva_db* db, const BalanceSheetParameters& parameters);

} // namespace korva::balance_sheet
