// exportar_pdf: the report straight into a PDF file, after the overwrite question when a file is
// already there. The report keeps the "PDFFile" device afterwards; report windows set the device
// before each run.
#include "forms/export/exporttexts.h"
#include "forms/export/overwritequestion.h"
#include "forms/tf_print_form5.h"
#include "report/report.h"
#include "ui/messages.h"

#include <stdexcept>

namespace korva::forms {

void TF_Print_Form5::exportar_pdf(report::Report* ppRelatorio, const QString& caminho)
{
    if (!ppRelatorio)
        throw std::invalid_argument("no report to export");
    if (!podeGravar(caminho))
        return;
    ppRelatorio->setDeviceType(QStringLiteral("PDFFile"));
    ppRelatorio->setTextFileName(caminho);
    ppRelatorio->setPrintDialog({});
    if (!ppRelatorio->print())
        throw std::runtime_error("the PDF file could not be written: " +
                                 ppRelatorio->errorString().toStdString());
    ui::showMessage(exporttexts::exportadoComSucesso(), {}, ui::MessageIcon::Information);
}

} // namespace korva::forms
