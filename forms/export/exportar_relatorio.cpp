// exportar_relatorio: the export destination dialog for a report window, shown modally and
// released after it closes.
#include "forms/export/tf_relatorioexportar.h"
#include "forms/tf_print_form5.h"
#include "ui/show.h"

namespace korva::forms {

void TF_Print_Form5::exportar_relatorio(db::Query* Q_Registro, report::Report* ppRelatorio,
                                        qint32 NumeroTotalColunas)
{
    F_RelatorioExportar = ui::Form::create<TF_RelatorioExportar>();
    F_RelatorioExportar->Q_Registro = Q_Registro;
    F_RelatorioExportar->ppRelatorio = ppRelatorio;
    F_RelatorioExportar->NumeroTotalColunas = NumeroTotalColunas;
    try {
        ui::showModal(F_RelatorioExportar);
    } catch (...) {
        ui::release(F_RelatorioExportar);
        throw;
    }
    ui::release(F_RelatorioExportar);
}

} // namespace korva::forms
