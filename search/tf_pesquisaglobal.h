// TF_PesquisaGlobal: the oldest single-choice search dialog. The caller puts its own statement
// into Query, sets ResultField and WordSearch, and calls Open. The statement is never rewritten:
// a search only sets its text parameter "WordSearch" to a LIKE pattern built from the search box
// and the pattern chosen by the radio buttons; a title click sorts through OrdenaPorColuna.
// On OK, Results holds every field of the chosen row. One global instance, F_PesquisaGlobal,
// is created at load; no code of the module calls it.
#pragma once

#include "search/tf_pesquisaglobal5.h"

#include <QList>

class QPushButton;
class QRadioButton;

class TF_PesquisaGlobal : public TF_PesquisaGlobal5
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // Shows the rows of Query modally; field ResultField (1-based) of the chosen row, or Null.
    QVariant Open();
    // Field index (1-based) of the row chosen by the last confirmed call; Null when out of range.
    QVariant GetResults(int index) const;

    int ResultField = 1;
    bool WordSearch = false;
    QList<QVariant> Results; // the fields of the last confirmed row, in field order

    QWidget* Panel1 = nullptr;
    QRadioButton* RadioConteudo = nullptr;
    QRadioButton* RadioIniciado = nullptr;
    QRadioButton* RadioFinalizado = nullptr;
    QPushButton* B_Pesquisa = nullptr;

    void FormShow(QObject* Sender) override;
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    void B_LocalizaClick(QObject* Sender) override;
    void DBGrid1TitleClick(int Column) override;

private:
    void setSearchParameter();
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
