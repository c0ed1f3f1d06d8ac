// Stand-in until the runtime and the emitter land: removed then.
#pragma once

#include <string>
#include <vector>

namespace korva::server {

const std::vector<std::string>& postgresRuntimeStatements();
std::vector<std::string> standInDdl(const std::string& oracle);

} // namespace korva::server
