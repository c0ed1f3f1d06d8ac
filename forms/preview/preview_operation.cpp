// The print form base's Preview operation: the report in a fresh preview window, released
// afterwards whether the showing ended normally or by an error.
#include "forms/preview/tf_preview.h"
#include "forms/tf_print_form5.h"
#include "ui/show.h"

namespace korva::forms {

void TF_Print_Form5::Preview(QObject* Sender, report::Report* Report)
{
    F_Preview = ui::Form::create<TF_Preview>();
    try {
        F_Preview->Execute(Report);
    } catch (...) {
        ui::release(F_Preview);
        throw;
    }
    ui::release(F_Preview);
}

} // namespace korva::forms
