// A fresh, empty PostgreSQL database per test on the throwaway cluster the test command starts
// (KORVA_TEST_PG holds its connection string). Dropped when the object goes.
#pragma once

#include <string>

namespace korva::test {

// The cluster's connection string; fails the calling test (and returns "") when KORVA_TEST_PG
// is unset: the backend tests are never skipped in silence.
std::string pgCluster();

class PgTestDatabase
{
public:
    // Creates a database with a name unique to this process and call; options are added to
    // its CREATE DATABASE (a locale, for instance).
    explicit PgTestDatabase(const std::string& options = {});
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;

    bool ok() const { return !m_conninfo.empty(); }
    const std::string& conninfo() const { return m_conninfo; } // key-value string
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    std::string m_conninfo;
};

} // namespace korva::test
