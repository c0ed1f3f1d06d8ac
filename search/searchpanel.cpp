// The search panel shared by the pick-list dialogs.
#include "search/searchpanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korva::search {

QStringList operatorsIniciadoFirst()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

QStringList operatorsContendoFirst()
{
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

CaseMode SearchPanel::caseMode() const
{
    if (RadioMinuscula->isChecked())
        return CaseMode::Lower;
    if (RadioIdentico->isChecked())
        return CaseMode::Exact;
    return CaseMode::Upper;
}

void SearchPanel::fillColumns(const QStringList& names)
{
    ComboBox1->clear();
    ComboBox1->addItems(names);
}

SearchPanel buildSearchPanel(QWidget* parent, const QStringList& operators, int height)
{
    SearchPanel p;
    p.Panel1 = new QWidget(parent);
    p.Panel1->setObjectName(QStringLiteral("Panel1"));
    p.Panel1->setFixedHeight(height);

    p.Panel5 = new QWidget(p.Panel1);
    p.Panel5->setObjectName(QStringLiteral("Panel5"));
    p.ComboBox1 = new QComboBox(p.Panel5);
    p.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    p.ComboBox1->setMinimumWidth(120);
    p.ComboBox2 = new QComboBox(p.Panel5);
    p.ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    p.ComboBox2->addItems(operators);
    p.Word_Search = new QLineEdit(p.Panel5);
    p.Word_Search->setObjectName(QStringLiteral("Word_Search"));
    auto* line = new QHBoxLayout(p.Panel5);
    line->setContentsMargins(4, 4, 4, 4);
    line->addWidget(p.ComboBox1);
    line->addWidget(p.ComboBox2);
    line->addWidget(p.Word_Search, 1);

    p.Panel3 = new QWidget(p.Panel1);
    p.Panel3->setObjectName(QStringLiteral("Panel3"));
    p.RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), p.Panel3);
    p.RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    p.RadioMaiuscula->setChecked(true);
    p.RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), p.Panel3);
    p.RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    p.RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), p.Panel3);
    p.RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    auto* radios = new QVBoxLayout(p.Panel3);
    radios->setContentsMargins(2, 0, 2, 0);
    radios->setSpacing(0);
    radios->addWidget(p.RadioMaiuscula);
    radios->addWidget(p.RadioMinuscula);
    radios->addWidget(p.RadioIdentico);

    auto* row = new QHBoxLayout(p.Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(p.Panel5, 1);
    row->addWidget(p.Panel3);
    return p;
}

} // namespace korva::search
