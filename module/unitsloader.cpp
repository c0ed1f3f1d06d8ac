// The units loader: registered unit procedures and the once-only runs of them.
#include "unitsloader.h"

#include <vector>

namespace korva::module {

namespace {

// One registered pair; either procedure may be null, and a null procedure is skipped when its pass
// runs.
struct Unit
{
    UnitProcedure initialization;
    UnitProcedure finalization;
};

struct Units
{
    std::vector<Unit> units;
    // Neither flag is ever reset, so after finalizeUnits a later initializeUnits returns at once
    // and runs nothing.
    bool initialized = false;
    bool finalized = false;
};

Units& units()
{
    // A function-local static is built on first use, so a registerUnit call from another static
    // initialiser still finds the table ready.
    static Units all;
    return all;
}

} // namespace

void registerUnit(UnitProcedure initialization, UnitProcedure finalization)
{
    units().units.push_back({initialization, finalization});
}

void initializeUnits()
{
    Units& all = units();
    if (all.initialized)
        return;
    all.initialized = true;
    for (const Unit& unit : all.units)
        if (unit.initialization)
            unit.initialization();
}

void finalizeUnits()
{
    Units& all = units();
    // A finalisation pass runs only after an initialisation pass, and it calls the procedures
    // last-registered first.
    if (!all.initialized || all.finalized)
        return;
    all.finalized = true;
    for (auto it = all.units.rbegin(); it != all.units.rend(); ++it)
        if (it->finalization)
            it->finalization();
}

} // namespace korva::module
