// The toolkit pack's units loader. A shared library gets no automatic unit initialisation from the
// pack, so the pack's units register their initialisation and finalisation procedures here and
// the module's load sequence runs them itself: initialisations in registration order before any
// window exists, finalisations in reverse order once, from LibExit.
#pragma once

namespace korva::module {

using UnitProcedure = void (*)();

void registerUnit(UnitProcedure initialization, UnitProcedure finalization);
// Each runs at most once per load of the library.
void initializeUnits();
void finalizeUnits();

} // namespace korva::module
