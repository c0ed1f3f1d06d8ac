// Database components by alias. A query names an alias ("Data_Base") rather than a component,
// as the module's queries do; aliases match without case.
#pragma once

#include <QString>

#include <vector>

namespace korva::db {

class Database;

class DatabaseRegistry
{
public:
    // The registry of this binary. A shared library that links the layer statically has its own.
    static DatabaseRegistry& global();

    void add(Database* database);
    void remove(Database* database);
    // The component registered last under that alias; null when none.
    Database* find(const QString& alias) const;

private:
    std::vector<Database*> m_databases;
};

} // namespace korva::db
