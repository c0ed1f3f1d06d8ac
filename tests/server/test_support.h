// Shared fixture pieces for the server tests: a fresh demo database in a temporary folder and
// small helpers over the C API.
#pragma once

#include "korva/dbi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace korva::test {

// createDemo exports this through KORVA_ROLE_PASSWORD before each database is created, overwriting
// any value already in the environment.
inline constexpr const char* kRolePassword = "senha-de-teste-123";

// One folder per instance, removed with everything in it when the instance is destroyed.
class TempDir
{
public:
    TempDir()
    {
        // The process id separates concurrent test processes and s_counter separates the TempDirs
        // of one process; for example, the second TempDir made in process 4711 is
        // "korva-server-test-4711-1".
        m_path =
            std::filesystem::temp_directory_path() /
            ("korva-server-test-" + std::to_string(getpid()) + "-" + std::to_string(s_counter++));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    // Only joins the name to the folder; nothing is created on disk.
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    static inline int s_counter = 0;
    std::filesystem::path m_path;
};

// The file is always demo.db, so a second call on the same TempDir targets the same file. A failed
// creation is recorded as a non-fatal failure carrying the server's message, and the path is still
// returned.
inline std::string createDemo(const TempDir& dir, int mode = 1)
{
    setenv("KORVA_ROLE_PASSWORD", kRolePassword, 1);
    const std::string path = dir.file("demo.db");
    char err[512] = "";
    EXPECT_EQ(korva_create_database(path.c_str(), mode, 0, err, sizeof err), KORVA_OK) << err;
    return path;
}

inline korva_db* openDb(const std::string& path, const char* user = "KORVA")
{
    korva_db* db = nullptr;
    // A failed open is only recorded as a failure; whatever handle korva_open left in db is
    // returned either way.
    EXPECT_EQ(korva_open(path.c_str(), user, &db), KORVA_OK) << korva_errmsg(db);
    return db;
}

// Runs a statement, its binds set by `bind`; returns its rows as text ("NULL" for null), or
// throws the server's message as a std::runtime_error.
inline std::vector<std::vector<std::string>> rows(korva_db* db, const std::string& sql,
                                                  const std::function<void(korva_stmt*)>& bind = {})
{
    korva_stmt* st = nullptr;
    if (korva_prepare(db, sql.c_str(), &st) != KORVA_OK)
        throw std::runtime_error(korva_errmsg(db));
    if (bind)
        bind(st);
    std::vector<std::vector<std::string>> out;
    int rc;
    // The loop stops at the first code other than KORVA_ROW. Only KORVA_DONE counts as success.
    while ((rc = korva_step(st)) == KORVA_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < korva_column_count(st); ++c) {
            const char* t = korva_column_text(st, c);
            row.push_back(t ? t : "NULL");
        }
        out.push_back(row);
    }
    // The statement is finalized before the error check, so a failing step still releases it. The
    // message is then read from the connection.
    korva_finalize(st);
    if (rc != KORVA_DONE)
        throw std::runtime_error(korva_errmsg(db));
    return out;
}

inline std::string scalar(korva_db* db, const std::string& sql)
{
    const auto r = rows(db, sql);
    // Gives the first column of the first row. "<no row>" marks an empty result, which is kept
    // apart from the "NULL" that rows writes for a null value.
    return r.empty() ? std::string("<no row>") : r[0][0];
}

inline void exec(korva_db* db, const std::string& sql,
                 const std::function<void(korva_stmt*)>& bind = {})
{
    // The rows are discarded, but errors still throw.
    rows(db, sql, bind);
}

} // namespace korva::test
