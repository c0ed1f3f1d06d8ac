// TF_ComposicaoDoSaldo: "Composição do saldo", the documents behind one line of the balance sheet.
// Above the grid, the line's caption and amount and, when the documents do not add up to the
// line, the composition's warning in red; the grid lists the documents as the line's branch takes
// them, sorted by a clicked column title, with the sum of the contributions at its foot;
// "&Exportar" opens the export destination dialog over the grid's query and a report of the same
// rows.
//
// The grid shows the first packet of documents as soon as the statement is open and reads the
// rest on the event loop in short slices, so a line of many documents is on screen before its
// last is read and the window answers while it reads; the foot sum and the check against the
// line come when the last row is in. Closing the window mid-read drops the open statement.
//
// The balance sheet's preview opens it on a line (abreComposicaoDaLinha); the caller's
// consistent read, when it holds one, makes the documents those of the printed report.
#pragma once

#include "balance_sheet_composition.h"

#include "forms/tf_consult_form5.h"

#include <QString>
#include <QVariant>

#include <memory>

class QLabel;
class QTimer;

namespace korva::db {
class Query;
}
namespace korva::grid {
class QueryGrid;
}
namespace korva::report {
class QueryPipeline;
class Report;
} // namespace korva::report
namespace korva::forms {
class TF_Print_Form5;
}

namespace korva::balance_sheet {

class TF_ComposicaoDoSaldo : public forms::TF_Consult_Form5
{
    Q_OBJECT

public:
    explicit TF_ComposicaoDoSaldo(QWidget* parent = nullptr);
    ~TF_ComposicaoDoSaldo() override;

    QLabel* L_Linha = nullptr;
    QLabel* L_Saldo = nullptr;
    QLabel* L_Aviso = nullptr;
    ui::SpeedButton* B_Exportar = nullptr;
    db::Query* Q_Composicao = nullptr;
    grid::QueryGrid* DBGrid1 = nullptr;
    std::unique_ptr<report::QueryPipeline> ppBDEPipeline;
    report::Report* ppComposicao = nullptr;
    // The print form whose export dialog "&Exportar" opens.
    forms::TF_Print_Form5* Exportador = nullptr;

    // Opens the documents of the line (linhaDaComposicao: its key and amount) with the
    // branch's statement and the run's parameters, under the caption.
    void Mostra(const BalanceSheetParameters& parametros, const ComposicaoDaLinha& linha,
                const QString& legenda);
    // Whether the last document is in, its sum at the foot and checked against the line.
    bool LeituraConcluida() const { return m_concluida; }

    virtual void B_ExportarClick(QObject* Sender);

signals:
    void leituraConcluida();

private:
    void IniciaLeitura();
    void LeMaisDocumentos();
    void ConcluiLeitura();

    QString m_legenda;
    QString m_saldo;
    QVariant m_saldoDaLinha;
    QTimer* m_leitura = nullptr;
    bool m_concluida = false;
};

// The caption of a report row as the window shows it: DESCRICAO_SUBGRUPO with the account number
// of a bank line, or the group's description when the row has none.
QString legendaDaLinha(const BalanceSheetRows& relatorio, int linha);

// The composition of the report row `registro` of the open report query, in "Composição do saldo"
// shown modally over the preview; released after it closes.
void abreComposicaoDaLinha(forms::TF_Print_Form5& janela, const BalanceSheetParameters& parametros,
                           db::Query& relatorio, int registro);

} // namespace korva::balance_sheet
