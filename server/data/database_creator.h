// Creating a database file: the schemas of every module, the role KORVA_USER with its salted
// password hash, and no data, the demo data or a synthetic data set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace korva::server {

enum class SeedMode
{
    Empty = 0,
    Demo = 1,
    Scale = 2
};

// What a creation tells while it works; any of them may be empty.
struct CreationReporter
{
    // A temporary of an earlier creation of this name, left by a process that died, removed.
    std::function<void(const std::string& file)> removedLeftover;
    // Bytes written so far of about expected, a few times a second while the data is made.
    std::function<void(int64_t written, int64_t expected)> building;
    // The data is made; it is being committed and written into the database file.
    std::function<void()> finishing;
};

// Throws sql::Error; the file at path is then untouched (absent, or someone else's). The
// database is built as "<path>.creating-<8 hex digits>" and renamed into place only when
// complete and only if the name is still free. The role password comes from the environment
// variable KORVA_ROLE_PASSWORD when set; otherwise a random one is generated and written (mode
// 0600) to "<path>.deployment.ini", section [Database], key RolePassword (see
// deployment_file.h), before the database gets its name. Refused before anything is written
// when the folder lacks twice the expected size, or when a log, shared-memory or journal file
// ("<path>-wal", "-shm", "-journal") stands at the name. Leftovers of earlier creations of path
// that no live process holds are removed first (creation_files.h).
//
// A PostgreSQL name (server_name.h) creates the database there instead
// (pg_database_creator.h); replace asks to drop a KORVA database it already holds, and is
// refused for a file.
void createDatabase(const std::string& path, SeedMode mode, int scale,
                    const CreationReporter& reporter = {}, bool replace = false);

// Builds a database file at path (which must not exist), in one transaction ending with the
// completion mark, with the role password's hash; no deployment file, no rename.
void buildDatabaseFile(const std::string& path, SeedMode mode, int scale,
                       const std::string& password, const CreationReporter& reporter = {});

// About how many bytes such a database takes.
int64_t expectedDatabaseBytes(SeedMode mode, int scale);

} // namespace korva::server
