// The module-global objects: created at load in a fixed order, destroyed by LibExit in the same
// order, each reachable through the global reference that bears its name.
#pragma once

namespace korva::module {

// The load sequence's body: the pack's unit initialisations, then the global objects in order.
void CriaObjetosGlobais();
// LibExit's body: each global reference is cleared, then its object destroyed, in creation order;
// then the pack's finalisations. Safe to call again: empty references destroy nothing.
void LiberaObjetosGlobais();

} // namespace korva::module
