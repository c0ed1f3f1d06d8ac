// Creating a database file: the schemas of every module, the role KORVA_USER with its salted
// password hash, and no data, the demo data or a synthetic data set.
#pragma once

#include <string>

namespace korva::server {

enum class SeedMode
{
    Empty = 0,
    Demo = 1,
    Scale = 2
};

// Throws sql::Error; on failure no file is left behind. The role password comes from the
// environment variable KORVA_ROLE_PASSWORD when set; otherwise a random one is generated and
// written (mode 0600) to "<path>.deployment.ini", section [Database], key RolePassword.
void createDatabase(const std::string& path, SeedMode mode, int scale);

std::string deploymentFilePath(const std::string& databasePath);

} // namespace korva::server
