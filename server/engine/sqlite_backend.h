// The embedded session behind the C API: a Session on a database file, its statements read
// straight from SQLite's result row.
#pragma once

#include "backend.h"

namespace korva::server {

// Opens an existing, completely created database file. Throws sql::Error.
std::unique_ptr<Connection> openSqliteConnection(const std::string& path, const std::string& user);

} // namespace korva::server
