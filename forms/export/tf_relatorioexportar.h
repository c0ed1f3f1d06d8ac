// TF_RelatorioExportar: the export destination dialog. The user picks a format ("Excel" or "PDF",
// "Excel" selected at every show) and a path, and "&Salvar" runs the matching export on a hidden
// print form that lives as long as the dialog: the workbook under the path exactly as typed, the
// PDF under the path with ".pdf" appended. The dialog stays open after a save; an empty path is
// the only thing it checks itself.
//
// Opened by TF_Print_Form5::exportar_relatorio, which sets Q_Registro, ppRelatorio and
// NumeroTotalColunas before the modal show.
#pragma once

#include "forms/tf_consult_form5.h"
#include "forms/tf_print_form5.h"

#include <QPointer>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;

namespace korva::forms {

class TF_RelatorioExportar : public TF_Consult_Form5
{
    Q_OBJECT

public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* cxComboFormaExportar = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* caminho = nullptr;
    ui::SpeedButton* b_arquivo = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

    db::Query* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    qint32 NumeroTotalColunas = 0; // kept for the caller; the dialog's exports do not use it

    // The hidden export form of this dialog.
    TF_Print_Form5* exportForm() const { return m_exportForm; }

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    virtual void b_arquivoClick(QObject* Sender);
    void B_LocalizaClick(QObject* Sender) override;

private:
    QPointer<TF_Print_Form5> m_exportForm;
};

// The shared references of the dialog and of its hidden export form.
inline QPointer<TF_RelatorioExportar> F_RelatorioExportar;
inline QPointer<TF_Print_Form5> F_Print_Form5;

} // namespace korva::forms
