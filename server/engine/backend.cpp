#include "backend.h"

#include "../postgres/pg_connection.h"
#include "../postgres/server_name.h"
#include "sqlite_backend.h"

namespace korva::server {

std::unique_ptr<Connection> openConnection(const std::string& name, const std::string& user)
{
    if (isPostgresName(name))
        return PgConnection::open(name, user);
    return openSqliteConnection(name, user);
}

} // namespace korva::server
