// exportar_excel2: the rows of a query into the form's own workbook, saved as an xlsx file, then
// the offer to open it. The workbook keeps its sheets between calls: each call clears and refills
// the first sheet ("Relatório") and adds one more empty sheet.
#include "db/query.h"
#include "forms/export/exporttexts.h"
#include "forms/tf_print_form5.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "xlsx/workbook.h"

#include <stdexcept>

namespace korva::forms {
namespace {

// One cell by the field's type: numbers and whole numbers as numbers, dates as dates, anything
// else as the text the field displays. A null stays an empty cell, not a zero or a 1899 date.
void writeField(xlsx::Worksheet& sheet, int column, int row, const db::Field& field)
{
    if (field.isNull())
        return;
    switch (field.dataType()) {
    case db::FieldType::Number:
        sheet.setNumber(column, row, field.asFloat());
        break;
    case db::FieldType::Integer:
        sheet.setInteger(column, row, field.asInteger());
        break;
    case db::FieldType::DateTime:
        sheet.setDateTime(column, row, field.asDateTime());
        break;
    default:
        sheet.setText(column, row, field.asString());
        break;
    }
}

void writeWorkbook(xlsx::Workbook& xls, db::Query& query, const QString& caminho)
{
    if (!query.isActive())
        throw std::logic_error("the query to export is not open");
    xls.sheet(0).clear();
    xls.setFileName(caminho);
    xls.addSheet();
    xlsx::Worksheet& sheet = xls.sheet(0);
    sheet.setName(QString::fromUtf8("Relatório"));

    query.first();
    const int fields = query.fieldCount();
    for (int c = 0; c < fields; ++c)
        sheet.setText(c, 0, query.fieldName(c));
    int row = 0;
    while (!query.eof()) {
        ++row;
        for (int c = 0; c < fields; ++c)
            writeField(sheet, c, row, query.field(c));
        query.next();
    }
    xls.save(caminho);
}

} // namespace

void TF_Print_Form5::exportar_excel2(db::Query* Q_Registro, const QString& caminho)
{
    bool abrir = false;
    try {
        if (!Q_Registro)
            throw std::invalid_argument("no query to export");
        writeWorkbook(XLS(), *Q_Registro, caminho);
        abrir = ui::showMessage(exporttexts::exportacaoConcluida(), exporttexts::processoConcluido(),
                                ui::MessageIcon::Question,
                                ui::MessageButton::Yes | ui::MessageButton::No) ==
                ui::MessageButton::Yes;
    } catch (const ui::SilentAbort&) {
        throw;
    } catch (...) {
        ui::showMessage(exporttexts::erroAoGerarArquivo(), {}, ui::MessageIcon::Information);
        return;
    }
    if (abrir)
        abrir_planilha(XLS().fileName());
}

} // namespace korva::forms
