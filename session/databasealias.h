// The alias every query of the module names: the data module's Database1 serves it, and hosts and
// tools that run the module's statements on their own connection register a component under it.
#pragma once

#include <QString>

namespace korva::session {

// A function, not a namespace-scope QString: the load sequence may run before dynamic initialisers.
inline QString aliasDataBase()
{
    return QStringLiteral("Data_Base");
}

} // namespace korva::session
