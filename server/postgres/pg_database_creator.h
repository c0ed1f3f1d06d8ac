// Creating the KORVA database in an existing PostgreSQL database: in one transaction, the
// dialect's runtime, the schemas, every module's tables and indexes, its server functions, the
// data (built as a database file of the embedded server in a private temporary folder, then
// copied), planner statistics and the completion mark (pg_database_mark.h). A client or server
// killed half-way therefore leaves nothing.
#pragma once

#include "../data/database_creator.h"

#include <string>

namespace korva::server {

// Throws sql::Error; nothing is left in the database then. A database already holding the KORVA
// schemas is refused unless replace, which drops them in the same transaction. The role password
// comes from KORVA_ROLE_PASSWORD; otherwise a generated one is written to the deployment file
// named by KORVA_DEPLOYMENT_FILE (see deployment_file.h) just before the commit, and without
// that variable the creation is refused before anything is made. Error texts name the database
// by its name on the server, never by the connection string (which may hold a password).
void createPostgresDatabase(const std::string& connection, SeedMode mode, int scale,
                            const CreationReporter& reporter, bool replace);

} // namespace korva::server
