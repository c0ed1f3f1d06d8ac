// Creating a database file: the schemas of every module, the role KORVA_USER with its salted
// password hash, and no data, the demo data or a synthetic data set.
#pragma once

#include <cstdint>
#include <string>

namespace korva::server {

enum class SeedMode
{
    Empty = 0,
    Demo = 1,
    Scale = 2
};

// Throws sql::Error; the file at path is then untouched (absent, or someone else's). The
// database is built as "<path>.creating-<8 hex digits>" and renamed into place only when complete and
// only if the name is still free. The role password comes from the environment variable
// KORVA_ROLE_PASSWORD when set; otherwise a random one is generated and written (mode 0600) to
// "<path>.deployment.ini", section [Database], key RolePassword (see deployment_file.h).
// Refused before anything is written when the folder lacks twice the expected size.
void createDatabase(const std::string& path, SeedMode mode, int scale);

// About how many bytes such a database takes.
int64_t expectedDatabaseBytes(SeedMode mode, int scale);

} // namespace korva::server
