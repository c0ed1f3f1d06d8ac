// TF_Consult_Form5: the base of consultation windows. Adds to TF_Single_Form5 the locate, details,
// print and (hidden) chart buttons after a divider, a printer dialog, and CliqueTitulo, the
// handler a descendant binds to its grid's title click to re-sort the grid's query by the
// clicked column.
//
// CliqueTitulo works on the statement's marker lines of the search composer (search/): everything from the last line holding
// "/* Clausula ORDER BY */" on is replaced by that marker and "ORDER BY" with the column's name as
// a quoted identifier. A statement without the marker (or with it on its first line) first gets a
// "/* Clausula WHERE */" line. The sort is always ascending.
#pragma once

#include "forms/tf_single_form5.h"

#include <QString>
#include <QStringList>

#include <memory>

class QPrintDialog;
class QPrinter;

namespace korva::db {
class Query;
}

namespace korva::forms {

// The grid column whose title was clicked: its field name and the query behind its grid.
struct GridColumn
{
    QString FieldName;
    db::Query* DataSet = nullptr;
};

class TF_Consult_Form5 : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);
    ~TF_Consult_Form5() override;

    QWidget* ToolButton1 = nullptr;
    ui::SpeedButton* B_Localiza = nullptr;
    ui::SpeedButton* b_detalhe = nullptr;
    ui::SpeedButton* b_imprime = nullptr;
    ui::SpeedButton* b_grafico = nullptr;

    // Made on first use: building one asks the print system for its printers.
    QPrintDialog* PrintDialog1();

    // Takes the focus off the editor in use, so it commits its value.
    virtual void B_LocalizaClick(QObject* Sender);
    void CliqueTitulo(const GridColumn& Column);

private:
    std::unique_ptr<QPrinter> m_printer;
    QPrintDialog* m_printDialog = nullptr;
};

// The statement lines sorted by fieldName, by the marker rules above.
void ordenarPorColuna(QStringList& sql, const QString& fieldName);

} // namespace korva::forms
