// Creates a new database file in one transaction. The role password never reaches the
// database, a log or an error text: only its salted hash is stored, and a generated password
// goes to the deployment file with owner-only permissions.
//
// The database is built under a temporary name beside the final one, locked by its creator
// (creation_files.h), and put in place with a rename that refuses an existing name, so two
// creations on one path cannot destroy each other's file. The deployment file is written before
// that rename, so the database never appears without it. A creation that dies leaves only
// unlocked temporaries, which carry no completion mark, are refused by every connection and
// are removed by the next creation of that name.
#include "database_creator.h"

#include "creation_files.h"
#include "database_mark.h"
#include "deployment_file.h"

#include "../dialect/translator.h"
#include "../engine/modules.h"
#include "../engine/role_password.h"
#include "../engine/session.h"
#include "../postgres/pg_database_creator.h"
#include "../postgres/server_name.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace korva::server {
namespace {

// Measured on the generated data; the synthetic set grows linearly with its scale.
constexpr int64_t kSchemaBytes = 1LL << 20;
constexpr int64_t kBytesPerScale = 120LL << 20;

bool nameTaken(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string megabytes(int64_t bytes)
{
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

// While the one creation transaction commits, its log can hold as much as the database.
void checkFreeSpace(const std::string& path, int64_t expected)
{
    struct statvfs fs;
    if (::statvfs(folderOf(path).c_str(), &fs) != 0)
        return; // the creation itself reports a folder it cannot use
    const auto available = static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
    if (available / 2 < expected)
        throw sql::Error(1119, "error in creating database file '" + path + "': it needs about " +
                                   megabytes(expected) +
                                   " (twice that while it is built) and the folder has " +
                                   megabytes(available) + " free");
}

// A log or journal at the final name would be read as part of the new database: the rows of
// a deleted one would come back, or its pages would break the new file.
void refuseStrayCompanions(const std::string& path)
{
    const std::vector<std::string> stray = strayCompanions(path);
    if (stray.empty())
        return;
    std::string names;
    for (size_t i = 0; i < stray.size(); ++i)
        names += (i == 0 ? "" : i + 1 == stray.size() ? " and " : ", ") + stray[i];
    throw sql::Error(1119, "error in creating database file '" + path + "': " + names +
                               (stray.size() == 1 ? " is" : " are") +
                               " left from an earlier database of that name and would be taken "
                               "into the new one; remove " +
                               (stray.size() == 1 ? "it" : "them") + " (or move " +
                               (stray.size() == 1 ? "it" : "them") + " away) first");
}

// Gives the complete file its final name unless that name exists by now.
void moveIntoPlace(const std::string& temporary, const std::string& path)
{
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
        // A file system without the exclusive rename: a hard link refuses an existing name too.
        if (::link(temporary.c_str(), path.c_str()) == 0) {
            ::unlink(temporary.c_str());
            return;
        }
    }
    if (errno == EEXIST)
        throw sql::Error(1119, "error in creating database file '" + path +
                                   "': the file already exists (created meanwhile by someone "
                                   "else)");
    throw sql::Error(1119,
                     "error in creating database file '" + path + "': cannot give it its name");
}

void exec(Session& s, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(s.handle(), sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "";
        sqlite3_free(err);
        throw sql::Error(1119, "error in creating the database: " + msg);
    }
}

// Tells the reporter how many bytes the temporary and its log hold, a few times a second,
// from the engine's progress callback (which runs between virtual machine steps).
struct BuildProgress
{
    const CreationReporter* reporter;
    std::string temporary;
    int64_t expected;
    std::chrono::steady_clock::time_point told;

    static int tick(void* self)
    {
        auto& p = *static_cast<BuildProgress*>(self);
        const auto now = std::chrono::steady_clock::now();
        if (now - p.told < std::chrono::milliseconds(200))
            return 0;
        p.told = now;
        int64_t bytes = 0;
        struct stat st;
        for (const std::string& name : {p.temporary, p.temporary + "-wal"})
            if (::stat(name.c_str(), &st) == 0)
                bytes += st.st_size;
        p.reporter->building(bytes, p.expected);
        return 0;
    }
};

} // namespace

void buildDatabaseFile(const std::string& temporary, SeedMode mode, int scale,
                       const std::string& password, const CreationReporter& reporter)
{
    auto session = Session::open(temporary, "KORVA", true);
    BuildProgress progress{&reporter, temporary, expectedDatabaseBytes(mode, scale), {}};
    if (reporter.building) {
        reporter.building(0, progress.expected);
        sqlite3_progress_handler(session->handle(), 10000, &BuildProgress::tick, &progress);
    }
    exec(*session, "PRAGMA journal_mode = WAL");
    exec(*session, "BEGIN");
    for (const SchemaModule* m : schemaModules())
        for (const char* ddl : m->createStatements)
            session->execute(ddl);
    session->execute(
        "INSERT INTO KORVA.ROLE_SENHA (ROLE_NAME, SENHA_HASH) VALUES ('KORVA_USER', :h)",
        {{"h", hashRolePassword(password)}});
    for (const SchemaModule* m : schemaModules()) {
        if (mode == SeedMode::Demo && m->seedDemo)
            m->seedDemo(*session);
        else if (mode == SeedMode::Scale && m->seedScale)
            m->seedScale(*session, scale);
        else if (mode == SeedMode::Scale && m->seedDemo)
            m->seedDemo(*session);
    }
    stopHereForTesting("build");
    sqlite3_progress_handler(session->handle(), 0, nullptr, nullptr);
    if (reporter.finishing)
        reporter.finishing();
    markDatabaseComplete(session->handle());
    exec(*session, "COMMIT");
    exec(*session, "PRAGMA optimize");
    // Everything into the main file, so that it alone is the database once renamed.
    exec(*session, "PRAGMA wal_checkpoint(TRUNCATE)");
    session.reset();
}

int64_t expectedDatabaseBytes(SeedMode mode, int scale)
{
    return kSchemaBytes + (mode == SeedMode::Scale && scale > 0 ? kBytesPerScale * scale : 0);
}

void createDatabase(const std::string& path, SeedMode mode, int scale,
                    const CreationReporter& reporter, bool replace)
{
    if (isPostgresName(path))
        return createPostgresDatabase(path, mode, scale, reporter, replace);
    if (replace)
        throw sql::Error(1119, "error in creating database file '" + path +
                                   "': replacing is for a PostgreSQL database; a database file "
                                   "is never replaced (remove it first)");
    if (path.empty())
        throw sql::Error(1119, "error in creating database file: no file name given");
    if (nameTaken(path))
        throw sql::Error(1119,
                         "error in creating database file '" + path + "': the file already exists");
    refuseStrayCompanions(path);
    for (const std::string& name : removeCreationLeftovers(path))
        if (reporter.removedLeftover)
            reporter.removedLeftover(name);
    const char* fromEnv = std::getenv("KORVA_ROLE_PASSWORD");
    const bool generated = !fromEnv || !*fromEnv;
    if (generated)
        checkDeploymentFileSlot(deploymentFilePath(path));
    checkFreeSpace(path, expectedDatabaseBytes(mode, scale));
    const std::string password = generated ? randomRolePassword() : std::string(fromEnv);

    // Made with the permissions the engine would give a new database (0644 less the umask).
    const HeldFile temporary(creatingPrefix(path), 0644, "database file '" + path + "'");
    try {
        buildDatabaseFile(temporary.name(), mode, scale, password, reporter);
        // One creation at a time from here in this folder: the name is checked, the deployment
        // file written and the database renamed without another creation between.
        const FolderLock publishing(folderOf(path));
        if (nameTaken(path))
            throw sql::Error(1119, "error in creating database file '" + path +
                                       "': the file already exists (created meanwhile by "
                                       "someone else)");
        refuseStrayCompanions(path);
        if (generated)
            writeDeploymentFile(deploymentFilePath(path), password);
        try {
            moveIntoPlace(temporary.name(), path);
        } catch (...) {
            if (generated) // it was written for this database alone
                ::unlink(deploymentFilePath(path).c_str());
            throw;
        }
    } catch (...) {
        ::unlink(temporary.name().c_str());
        removeCompanions(temporary.name());
        throw;
    }
    removeCompanions(temporary.name()); // the empty log and shared memory of the session
}

} // namespace korva::server
