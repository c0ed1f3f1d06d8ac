// The overwrite question: asked only when something is already at the path.
#include "forms/export/overwritequestion.h"

#include "forms/export/exporttexts.h"
#include "ui/messages.h"

#include <QFileInfo>

namespace korva::forms {

bool podeGravar(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    return ui::showMessage(exporttexts::sobrescrever(), {}, ui::MessageIcon::Warning,
                           ui::MessageButton::Yes | ui::MessageButton::No) ==
           ui::MessageButton::Yes;
}

} // namespace korva::forms
