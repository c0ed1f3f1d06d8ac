// Reading the host's session parameters from the session parameter table.
#pragma once

#include <QString>

namespace korva::module {

// Reads the rows of korva.korva_session whose name starts with "*BDE*", in n_value order, as
// "NAME=value" lines each ended by CR LF ("*BDE*" removed from the name, a null value empty), then
// deletes every such row. If the read fails nothing is deleted.
QString LeParametrosSessao();

} // namespace korva::module
