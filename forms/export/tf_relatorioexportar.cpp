// TF_RelatorioExportar: the export destination dialog.
#include "forms/export/tf_relatorioexportar.h"

#include "forms/export/exporttexts.h"
#include "forms/tf_print_form5.h"
#include "ui/messages.h"
#include "ui/show.h"
#include "ui/speedbutton.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

namespace korva::forms {
namespace {

// Places w by the form's client coordinates; the body starts under the 37-pixel toolbar strip.
void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(left, top - 37, width, height);
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent)
    : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    resize(489, 168);

    B_Localiza->setCaption(QStringLiteral("&Salvar"));
    B_Localiza->setHint(QStringLiteral("Salvar"));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);

    Label1 = new QLabel(QStringLiteral("Formato"), body());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(Label1, 24, 78, 45, 13);

    cxComboFormaExportar = new QComboBox(body());
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    place(cxComboFormaExportar, 75, 74, 219, 21);

    Label11 = new QLabel(QStringLiteral("Caminho"), body());
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(Label11, 23, 108, 46, 13);

    caminho = new QLineEdit(body());
    caminho->setObjectName(QStringLiteral("caminho"));
    place(caminho, 75, 104, 331, 21);

    b_arquivo = new ui::SpeedButton(QStringLiteral("b_arquivo"), body());
    b_arquivo->setGlyph(ui::glyphIcon(ui::Glyph::Export));
    b_arquivo->setFocusPolicy(Qt::NoFocus);
    b_arquivo->setFixedSize(20, 22);
    place(b_arquivo, 412, 103, 20, 22);
    b_arquivo->setOnClick(bind(&TF_RelatorioExportar::b_arquivoClick));

    setTabOrder(cxComboFormaExportar, caminho);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));
    // The toolkit's own dialog: the same everywhere, and it can be driven in tests.
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog, true);

    B_Localiza->setOnClick(bind(&TF_RelatorioExportar::B_LocalizaClick));
}

void TF_RelatorioExportar::FormCreate(QObject* Sender)
{
    TF_Consult_Form5::FormCreate(Sender);
    m_exportForm = ui::Form::create<TF_Print_Form5>();
    F_Print_Form5 = m_exportForm;
}

void TF_RelatorioExportar::FormShow(QObject* Sender)
{
    TF_Consult_Form5::FormShow(Sender);
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::FormDestroy(QObject* Sender)
{
    TF_Consult_Form5::FormDestroy(Sender);
    if (m_exportForm)
        ui::release(m_exportForm);
}

void TF_RelatorioExportar::b_arquivoClick(QObject*)
{
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        caminho->setText(SaveDialog1->selectedFiles().constFirst());
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender)
{
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->text().isEmpty()) {
        ui::showMessage(exporttexts::caminhoNaoInformado(), {}, ui::MessageIcon::Information);
        setActiveControl(caminho);
        return;
    }
    if (cxComboFormaExportar->currentIndex() != 0)
        m_exportForm->exportar_pdf(ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    else
        m_exportForm->exportar_excel2(Q_Registro, caminho->text());
}

} // namespace korva::forms
