// Registration of C++ server functions as engine functions of one session.
#pragma once

#include "registry.h"

#include <span>

namespace korva::server {

class Session;

void registerFunctions(Session& session, std::span<const FunctionDef> functions);
// The Oracle built-ins that the front end maps to KORVA_* functions.
std::span<const FunctionDef> builtinFunctions();

} // namespace korva::server
