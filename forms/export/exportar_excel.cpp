// exportar_excel: the rows of a query into a new workbook of the spreadsheet application, driven
// member by member through automation, saved under caminho. Cells are 1-based (row, column): the
// header in row 1, written with the first record, record n in row n + 1. Errors are not caught;
// the cursor comes back either way.
#include "automation/automation.h"
#include "core/datetime.h"
#include "db/query.h"
#include "forms/export/exporttexts.h"
#include "forms/export/overwritequestion.h"
#include "forms/export/textvalues.h"
#include "forms/tf_print_form5.h"
#include "ui/messages.h"
#include "ui/show.h"

#include <stdexcept>

namespace korva::forms {
namespace {

using automation::Dispatch;

// The spreadsheet application's plain-worksheet type.
constexpr int xlWBATWorksheet = -4167;

Dispatch novaPlanilha(const Dispatch& excel)
{
    const Dispatch workbooks = excel.get(QStringLiteral("Workbooks"));
    if (workbooks.value(QStringLiteral("Count")).toInt() == 0) {
        const Dispatch workbook = workbooks.get(QStringLiteral("Add"), {xlWBATWorksheet});
        return workbook.get(QStringLiteral("WorkSheets"), {1});
    }
    // A fresh application that already holds workbooks: one sheet after the last one of the
    // first workbook.
    const Dispatch workbook = excel.get(QStringLiteral("Workbooks"), {1});
    const Dispatch sheets = workbook.get(QStringLiteral("WorkSheets"));
    const Dispatch last = sheets.get(QStringLiteral("Item"), {sheets.value(QStringLiteral("Count"))});
    return sheets.get(QStringLiteral("Add"), {QVariant(), last.variant(), 1, xlWBATWorksheet});
}

// Widens the column to width when it is narrower than minimum.
void alargar(const Dispatch& sheet, int column, int minimum, int width)
{
    const Dispatch col = sheet.get(QStringLiteral("Columns"), {column});
    if (col.value(QStringLiteral("ColumnWidth")).toDouble() < minimum)
        col.put(QStringLiteral("ColumnWidth"), width);
}

QVariant valorDaCelula(const db::Field& field)
{
    const QString s = field.asString();
    if (lerNumero(s))
        return field.asFloat();
    if (const auto date = lerData(s)) {
        const DateTime value =
            field.dataType() == db::FieldType::DateTime ? field.asDateTime() : fromQDate(*date);
        return toQDate(value);
    }
    return s;
}

} // namespace

void TF_Print_Form5::exportar_excel(db::Query* Q_Registro, const QString& caminho,
                                    qint32 NumeroTotalColunas)
{
    if (!Q_Registro)
        throw std::invalid_argument("no query to export");
    db::Query& query = *Q_Registro;
    if (!podeGravar(caminho))
        return;

    const Dispatch excel = automation::createOleObject(QStringLiteral("Excel.Application"));
    const Dispatch sheet = novaPlanilha(excel);
    if (NumeroTotalColunas == 0)
        NumeroTotalColunas = query.fieldCount();

    {
        ui::WaitCursor wait;
        int row = 1;
        query.first();
        while (!query.eof()) {
            for (int column = 1; column <= NumeroTotalColunas; ++column) {
                const db::Field field = query.field(column - 1);
                if (row == 1) {
                    const int length = static_cast<int>(field.fieldName().size());
                    alargar(sheet, column, length, length + 3);
                    sheet.put(QStringLiteral("Cells"), {1, column}, field.fieldName());
                }
                if (!field.isNull()) {
                    const int length = static_cast<int>(field.asString().size());
                    alargar(sheet, column, length, length + 10);
                }
                sheet.put(QStringLiteral("Cells"), {row + 1, column}, valorDaCelula(field));
            }
            ++row;
            query.next();
        }
    }

    excel.get(QStringLiteral("WorkBooks"), {1}).call(QStringLiteral("SaveAs"), {caminho});
    excel.call(QStringLiteral("Quit"));
    ui::showMessage(exporttexts::exportadoComSucesso(), {}, ui::MessageIcon::Information);
}

} // namespace korva::forms
