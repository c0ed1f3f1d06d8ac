// The search panel of the pick-list dialogs: the column list ComboBox1, the operator list
// ComboBox2, the search box Word_Search and, stacked at the right in Panel3, the case radio
// buttons (upper case selected). Each dialog passes its own operator order.
#pragma once

#include "search/querycomposer.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace korva::search {

// The operator orders of the dialogs.
QStringList operatorsIniciadoFirst(); // "Iniciado", "Finalizado", "Contendo", "=", ...
QStringList operatorsContendoFirst(); // "Contendo", "Iniciado", "Finalizado", "=", ...

struct SearchPanel
{
    QWidget* Panel1 = nullptr;
    QWidget* Panel5 = nullptr; // the search line: column, operator, text
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QWidget* Panel3 = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;

    CaseMode caseMode() const;
    // Replaces the entries of the column list.
    void fillColumns(const QStringList& names);
};

SearchPanel buildSearchPanel(QWidget* parent, const QStringList& operators, int height);

} // namespace korva::search
