// The units loader: initialisations in registration order, finalisations in reverse, each once.
#include "unitsloader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string trace;

TEST(UnitsLoader, RunsInitialisationsInOrderAndFinalisationsInReverseOnce)
{
    using namespace korva::module;
    registerUnit([] { trace += "i1 "; }, [] { trace += "f1 "; });
    registerUnit(nullptr, [] { trace += "f2 "; });
    registerUnit([] { trace += "i3 "; }, nullptr);

    finalizeUnits(); // nothing initialised yet: nothing to finalise
    initializeUnits();
    initializeUnits();
    finalizeUnits();
    finalizeUnits();
    EXPECT_EQ(trace, "i1 i3 f2 f1 ");
}

} // namespace
