// The overwrite question of the exports that ask before replacing a file.
#pragma once

#include <QString>

namespace korva::forms {

// True when nothing is at path, or the user agreed to replace it.
bool podeGravar(const QString& path);

} // namespace korva::forms
