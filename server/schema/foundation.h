// The foundation schema module: what every database holds before the reports add theirs.
#pragma once

#include "../engine/registry.h"

#include <string>

namespace korva::server::foundation {

extern const char* const kCreateStatements[13];
extern const char* const kSessionStatements[7];
extern const char* const kPgFunctionStatements[8];
extern const char* const kPgSessionStatements[6];

std::span<const FunctionDef> functions();
void seedDemo(Session& session);
void seedScale(Session& session, int scale);

// A small 24-bit BMP (the demo company logo), drawn in code.
Blob demoLogo();

} // namespace korva::server::foundation

namespace korva::server {
const SchemaModule& foundationModule();
}
