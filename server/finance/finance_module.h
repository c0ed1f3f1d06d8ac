// The finance module of the embedded server: its tables, its server functions, its demo rows
// and its synthetic data at scale. The engine lists it in modules.cpp; each piece lives in
// its own file of this folder.
#pragma once

#include "../engine/registry.h"

#include <span>

namespace korva::server::finance {

std::span<const char* const> createStatements();
std::span<const FunctionDef> functions();
void seedDemo(Session& session);
void seedScale(Session& session, int scale);
std::span<const char* const> pgFunctionStatements();
std::span<const sql::InlineRoutine> pgInlineRoutines();

} // namespace korva::server::finance
