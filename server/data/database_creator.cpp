// Creates a new database file in one transaction. The role password never reaches the
// database, a log or an error text: only its salted hash is stored, and a generated password
// goes to the deployment file with owner-only permissions.
//
// The database is built under a temporary name beside the final one and put in place with a
// rename that refuses an existing name, so two creations on one path cannot destroy each
// other's file, and a creation that dies leaves only its temporary file, which carries no
// completion mark and is refused by every connection.
#include "database_creator.h"

#include "database_mark.h"
#include "deployment_file.h"

#include "../dialect/translator.h"
#include "../engine/modules.h"
#include "../engine/role_password.h"
#include "../engine/session.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <random>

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

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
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
        throw sql::Error(1119, "error in creating database file '" + path +
                                   "': it needs about " + megabytes(expected) +
                                   " (twice that while it is built) and the folder has " +
                                   megabytes(available) + " free");
}

// A new, empty file of ours under a temporary name in the database's folder, made with the
// permissions the engine would give a new database (0644 less the umask).
std::string createTemporaryFile(const std::string& path)
{
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".creating-%08x", entropy());
        const std::string name = path + suffix;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    throw sql::Error(1119, "error in creating database file '" + path +
                               "': cannot create a file in its folder");
}

void removeTemporary(const std::string& temporary)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        ::unlink((temporary + suffix).c_str());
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
    throw sql::Error(1119, "error in creating database file '" + path +
                               "': cannot give it its name");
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

void build(const std::string& temporary, SeedMode mode, int scale, const std::string& password)
{
    auto session = Session::open(temporary, "KORVA", true);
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
    markDatabaseComplete(session->handle());
    exec(*session, "COMMIT");
    exec(*session, "PRAGMA optimize");
    // Everything into the main file, so that it alone is the database once renamed.
    exec(*session, "PRAGMA wal_checkpoint(TRUNCATE)");
    session.reset();
}

} // namespace

int64_t expectedDatabaseBytes(SeedMode mode, int scale)
{
    return kSchemaBytes + (mode == SeedMode::Scale && scale > 0 ? kBytesPerScale * scale : 0);
}

void createDatabase(const std::string& path, SeedMode mode, int scale)
{
    if (path.empty())
        throw sql::Error(1119, "error in creating database file: no file name given");
    if (nameTaken(path))
        throw sql::Error(1119,
                         "error in creating database file '" + path + "': the file already exists");
    const char* fromEnv = std::getenv("KORVA_ROLE_PASSWORD");
    const bool generated = !fromEnv || !*fromEnv;
    if (generated)
        checkDeploymentFileSlot(deploymentFilePath(path));
    checkFreeSpace(path, expectedDatabaseBytes(mode, scale));
    const std::string password = generated ? randomRolePassword() : std::string(fromEnv);

    const std::string temporary = createTemporaryFile(path);
    try {
        build(temporary, mode, scale, password);
        moveIntoPlace(temporary, path);
    } catch (...) {
        removeTemporary(temporary);
        throw;
    }
    removeTemporary(temporary); // the empty log and shared-memory files of the closed session
    if (generated) {
        try {
            writeDeploymentFile(deploymentFilePath(path), password);
        } catch (...) {
            // A database whose password went nowhere is of no use; the name was ours alone.
            ::unlink(path.c_str());
            throw;
        }
    }
}

} // namespace korva::server
