// Which backend a SERVER NAME names: a PostgreSQL connection URI (postgresql://, postgres://)
// or key-value connection string (host=... dbname=...) opens a PostgreSQL session; anything
// else is a database file of the embedded server.
#pragma once

#include <string_view>

namespace korva::server {

inline bool isPostgresName(std::string_view name)
{
    if (name.rfind("postgresql://", 0) == 0 || name.rfind("postgres://", 0) == 0)
        return true;
    // A key-value string starts with a keyword and '=' (libpq's own test). File names with
    // '=' in them stay files when they hold a '/' before it.
    const size_t eq = name.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return false;
    const std::string_view key = name.substr(0, eq);
    for (char c : key) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ' ';
        if (!word)
            return false;
    }
    return true;
}

} // namespace korva::server
