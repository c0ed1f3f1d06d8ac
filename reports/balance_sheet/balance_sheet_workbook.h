// The balance sheet as a workbook an accountant can work on: one sheet "Balanço Patrimonial" that
// keeps the report's structure instead of a flat dump of the query rows.
//
// - The header texts of the printed report (title, local company, company, period, base date,
//   warehouses, hidden zero balances, user), then a bold column-header row; everything down to
//   that row stays frozen while the lines scroll.
// - Per large group (ATIVO, PASSIVO) its title row, its groups, and its total row; per group its
//   lines (description on the first line only, as printed), then a subtotal row. Lines sit at
//   outline level 2 and subtotals at level 1, so a group folds into its subtotal and a large
//   group into its total.
// - Subtotals, large-group totals and the result are SUM formulas over the cells they add, with
//   the value computed here cached in the cell, so a reader shows the figures before any
//   recalculation. The result adds the lines' computed balances (assets positive, liabilities
//   negative), kept in their own column.
// - Amounts carry the report's format, negatives in parentheses; Letter paper, one page wide,
//   the column-header row repeated on every printed page; column widths fit their contents.
//
// Sums are taken in whole cents, so cached values equal the report's figures to the cent.
#pragma once

#include "balance_sheet_query.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace korva::xlsx {
class Worksheet;
}

namespace korva::balance_sheet {

struct WorkbookHeader
{
    QString empresaLocal;
    QString empresa;
    QString periodo;   // "dd/mm/yyyy a dd/mm/yyyy"
    QString dataBase;  // "dd/mm/yyyy"
    QString almoxarifado; // "4,8"
    QString nomeUsuario;
    bool saldoZero = false; // zero balances were hidden
};

// Where the parts of the sheet land (0-based rows, columns as below).
namespace workbook_layout {
constexpr int columnHeaderRow = 9;
constexpr int firstDataRow = 10;
constexpr int colGrupo = 0;
constexpr int colCodigo = 1;
constexpr int colSubgrupo = 2;
constexpr int colConta = 3;
constexpr int colSaldo = 4;
constexpr int colTotal = 5;
constexpr int colSaldoComputado = 6;
} // namespace workbook_layout

// The header texts of a run from its parameters: the companies by code (" <Todas>" for all
// local companies), the dates as "dd/mm/yyyy", the warehouse codes joined by ",".
WorkbookHeader workbookHeaderOf(const BalanceSheetParameters& parameters,
                                const QString& nomeUsuario);

// Writes the report into sheet (cleared first).
void writeBalanceSheet(xlsx::Worksheet& sheet, const BalanceSheetRows& rows,
                       const WorkbookHeader& header);

// A workbook of that one sheet saved at path; raises xlsx::WorkbookError when it cannot be written.
void saveBalanceSheetWorkbook(const QString& path, const BalanceSheetRows& rows,
                              const WorkbookHeader& header);

// An amount in whole cents: a number rounded to the cent, or decimal text read exactly; none for
// a null.
std::optional<qint64> centsOf(const QVariant& amount);

} // namespace korva::balance_sheet
