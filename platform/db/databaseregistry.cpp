// Lookup of database components by alias.
#include "databaseregistry.h"

#include "database.h"

#include <algorithm>

namespace korva::db {

DatabaseRegistry& DatabaseRegistry::global()
{
    static DatabaseRegistry registry;
    return registry;
}

void DatabaseRegistry::add(Database* database)
{
    m_databases.push_back(database);
}

void DatabaseRegistry::remove(Database* database)
{
    std::erase(m_databases, database);
}

Database* DatabaseRegistry::find(const QString& alias) const
{
    const auto it = std::find_if(m_databases.rbegin(), m_databases.rend(), [&](Database* db) {
        return db->databaseName().compare(alias, Qt::CaseInsensitive) == 0;
    });
    return it == m_databases.rend() ? nullptr : *it;
}

} // namespace korva::db
