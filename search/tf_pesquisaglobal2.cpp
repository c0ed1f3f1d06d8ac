// The older single-choice search dialog, by its differences from TF_PesquisaGlobal5.
#include "search/tf_pesquisaglobal2.h"

#include "ui/guard.h"
#include "ui/speedbutton.h"

#include <QAction>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace korva;

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : TF_PesquisaGlobal5(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    resize(705, 440);
    setCenteredOnScreen(true);
    m_hidesRowId = false;
    m_confirmsOneRow = false;
    panel.ComboBox2->clear();
    panel.ComboBox2->addItems(search::operatorsContendoFirst());
    Pesquisar1->setText(QStringLiteral("&Pesquisar"));
    B_Localiza->hide();

    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), panel.Panel5);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);
    panel.Panel5->layout()->addWidget(B_Pesquisa);
    ui::connectGuarded(B_Pesquisa, &QPushButton::clicked, this,
                       [this](bool) { B_LocalizaClick(B_Pesquisa); });
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style)
{
    return TF_PesquisaGlobal5::Open(SQL, ResultField, DefaultField, DefaultOperator, Style,
                                    QString());
}

void TF_PesquisaGlobal2::FormShow(QObject* Sender)
{
    TF_PesquisaGlobal5::FormShow(Sender);
    B_Localiza->hide(); // the search button of this dialog sits in the panel
}
