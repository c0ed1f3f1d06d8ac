// TF_PesquisaGlobal2: the older single-choice search dialog. It works as TF_PesquisaGlobal5
// except that Open takes no initial sort column, the operator list starts with "Contendo", a
// ROWID column stays visible and searchable, a search never confirms by itself, and the search
// runs from the button B_Pesquisa ("&Pesquisar") inside the search panel, always enabled.
// One global instance, F_PesquisaGlobal2, is created at load; no code of the module calls it.
#pragma once

#include "search/tf_pesquisaglobal5.h"

class QPushButton;

class TF_PesquisaGlobal2 : public TF_PesquisaGlobal5
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style);

    QPushButton* B_Pesquisa = nullptr;

    void FormShow(QObject* Sender) override;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
