// TF_PesquisaGlobal5Report: the multiple-choice search dialog. The caller fills
// parametrosPesquisa and calls Open, which returns the text values of the result column of the
// chosen rows. In multiple-selection mode the query's first column SEL (0 or 1) is the row's mark,
// shown as a check box; a status column (1 active, 0 inactive), last in the query, adds the
// Ativos/Inativos filter and shows inactive rows in red. At most nine data columns are shown.
// One global instance, F_PesquisaGlobal5Report, is created at load; no code of the module calls it.
//
//   F_PesquisaGlobal5Report->parametrosPesquisa.Sql = sql;
//   F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
//   if (auto codes = F_PesquisaGlobal5Report->Open()) ...
#pragma once

#include "search/tf_pesquisaglobal5.h"

#include <QStringList>

#include <memory>

class QCheckBox;

namespace korva::search {
class MarkGridModel;
}

// The call parameters; every call starts from the values given here (LimpaParametros).
struct TParametrosPesquisa
{
    QString Sql;
    QVariant ResultField = 1;     // among the data columns, SEL not counted
    QVariant DefaultField = 2;    // entry of the search-column list
    QVariant DefaultOperator = 3; // "Contendo"
    QString nomeCampoAtivo;       // the status column in upper case; empty: detected
    pgStyle Style = pgWordSearch; // carried for the caller; the panel is always offered
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaGlobal5
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    // Shows the rows of parametrosPesquisa.Sql modally. After OK, the values of the chosen rows
    // as texts (in multiple-selection mode the marked rows, or the only row); after a cancel, no
    // list. Never raises: a failure resets the parameters and returns what was built so far.
    std::unique_ptr<QStringList> Open();
    void LimpaParametros() { parametrosPesquisa = TParametrosPesquisa(); }

    TParametrosPesquisa parametrosPesquisa;

    korva::search::MarkGridModel* Grid = nullptr; // the view columns over Query
    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    korva::ui::SpeedButton* b_SelecionarTodos = nullptr;
    korva::ui::SpeedButton* b_DesmarcarTodos = nullptr;
    korva::ui::SpeedButton* b_InverterSelecao = nullptr;

    void FormShow(QObject* Sender) override;
    void B_LocalizaClick(QObject* Sender) override;
    void DBGrid1TitleClick(int Column) override;
    void DBGrid1DblClick(QObject* Sender) override;
    void cxGrid1DBTableView1DblClick(QObject* Sender);
    void chkAtivosClick(QObject* Sender) { B_LocalizaClick(Sender); }
    void chkInativosClick(QObject* Sender) { B_LocalizaClick(Sender); }
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);

private:
    void MontaConsulta();
    void bindColumns(const QStringList& names, int statusEntry);
    void showBoundColumns();
    void search(bool mayConfirm);
    enum class Mark { All, None, Invert };
    void markRows(Mark mark);
    QString rowValue(int row) const;

    bool m_multiple = false;
    bool m_autoWidth = true; // few columns share the grid's width
    QString m_statusColumn;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
