// The module-global objects: created at load in a fixed order, destroyed by LibExit in the same
// order, each reachable through the global reference that bears its name.
#pragma once

namespace korva::module {

// The load sequence's body: the pack's unit initialisations, then the global objects in order.
void CriaObjetosGlobais();
// The global windows need a widget application. When the library loads into a process that has
// none yet, the load leaves them out and this creates them once the module has made sure of one
// (DBSync, a report opening). Does nothing after LibExit.
void CriaJanelasPendentes();
// LibExit's body: each global reference is cleared, then its object destroyed, in creation order;
// then the pack's finalisations. Safe to call again: empty references destroy nothing.
void LiberaObjetosGlobais();

} // namespace korva::module
