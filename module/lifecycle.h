// The module's lifecycle behind its exports: synchronisation with the host's connection and the
// release of the module's objects. These raise on failure; the exports turn that into their
// last-error text.
#pragma once

struct korva_db;

namespace korva::module {

// The process's application object, made when the host has none; raises when the host runs a
// Qt application without widgets.
void garanteAplicacao();
// DBSync's steps: application object, handle adoption, session parameters, language.
void sincronizaBanco(korva_db* handle);
// LibExit's steps.
void liberaModulo();
// What unloading does when LibExit was not called, and what it always does last: the objects go,
// and an application object the module made for itself is destroyed.
void descarregaModulo();

} // namespace korva::module
