// The export state of a print form, made on first use.
#include "forms/export/printformexport.h"

#include "forms/tf_print_form5.h"

namespace korva::forms {

PrintFormExport::PrintFormExport(QObject* form)
    : QObject(form)
{
    setObjectName(QStringLiteral("XLS"));
}

PrintFormExport& TF_Print_Form5::exportState()
{
    if (!m_export)
        m_export = new PrintFormExport(this);
    return *m_export;
}

xlsx::Workbook& TF_Print_Form5::XLS()
{
    return exportState().XLS;
}

} // namespace korva::forms
