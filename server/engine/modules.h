// The schema modules of the server, in the order their DDL runs.
#pragma once

#include "registry.h"

#include <vector>

namespace korva::server {

const std::vector<const SchemaModule*>& schemaModules();

} // namespace korva::server
