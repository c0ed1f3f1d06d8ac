// TF_Consult_Form5: toolbar additions and the title-click re-sort.
#include "forms/tf_consult_form5.h"

#include "db/query.h"
#include "search/querycomposer.h"
#include "ui/show.h"
#include "ui/speedbutton.h"

#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace korva::forms {

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    B_Sair->setHint(QStringLiteral("Fechar a janela"));

    ToolButton1 = addToolDivider(QStringLiteral("ToolButton1"), 8);
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                               QStringLiteral("Localiza um registro"), ui::Glyph::Preview);
    b_detalhe = addToolButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                              QStringLiteral("Exibir detalhes do item selecionado"),
                              ui::Glyph::Preview);
    b_imprime = addToolButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir os dados da consulta"), ui::Glyph::Print);
    b_grafico = addToolButton(QStringLiteral("b_grafico"), QString::fromUtf8("&Gráfico"),
                              QString::fromUtf8("Exibir o gráfico da consulta"), ui::Glyph::Export);
    b_grafico->setVisible(false);
    B_Localiza->setOnClick(bind(&TF_Consult_Form5::B_LocalizaClick));
}

TF_Consult_Form5::~TF_Consult_Form5() = default;

QPrintDialog* TF_Consult_Form5::PrintDialog1()
{
    if (!m_printDialog) {
        m_printer = std::make_unique<QPrinter>();
        m_printDialog = new QPrintDialog(m_printer.get(), this);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return m_printDialog;
}

void TF_Consult_Form5::B_LocalizaClick(QObject*)
{
    setActiveControl(nullptr);
}

void TF_Consult_Form5::CliqueTitulo(const GridColumn& Column)
{
    ui::WaitCursor hourglass;
    if (!Column.DataSet)
        throw std::invalid_argument("the clicked column has no query behind it");
    db::Query& query = *Column.DataSet;
    query.close();
    ordenarPorColuna(query.sql(), Column.FieldName);
    query.open();
}

void ordenarPorColuna(QStringList& sql, const QString& fieldName)
{
    const QString orderMarker = QString::fromUtf16(search::kSortMarker);
    qsizetype last = -1;
    for (qsizetype i = sql.size() - 1; i >= 0; --i) {
        if (sql[i].contains(orderMarker)) {
            last = i;
            break;
        }
    }
    if (last > 0)
        sql.erase(sql.begin() + last, sql.end());
    else
        sql.append(QString::fromUtf16(search::kFilterMarker));
    sql.append(orderMarker);
    sql.append(QStringLiteral("ORDER BY ") + search::sqlQuotedIdentifier(fieldName));
}

} // namespace korva::forms
