// Creates a new database file in one transaction. The role password never reaches the
// database, a log or an error text: only its salted hash is stored, and a generated password
// goes to the deployment file with owner-only permissions.
#include "database_creator.h"

#include "../dialect/translator.h"
#include "../engine/modules.h"
#include "../engine/role_password.h"
#include "../engine/session.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korva::server {
namespace {

bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

void removeDatabase(const std::string& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((path + suffix).c_str());
}

void writeDeploymentFile(const std::string& path, const std::string& password)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        throw sql::Error(1119, "error in creating the deployment file " + path);
    ::fchmod(fd, 0600);
    const std::string text = "[Database]\nRolePassword=" + password + "\n";
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!ok)
        throw sql::Error(1119, "error in writing the deployment file " + path);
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

} // namespace

std::string deploymentFilePath(const std::string& databasePath)
{
    return databasePath + ".deployment.ini";
}

void createDatabase(const std::string& path, SeedMode mode, int scale)
{
    if (path.empty())
        throw sql::Error(1119, "error in creating database file: no file name given");
    if (fileExists(path))
        throw sql::Error(1119,
                         "error in creating database file '" + path + "': the file already exists");
    const char* fromEnv = std::getenv("KORVA_ROLE_PASSWORD");
    const bool generated = !fromEnv || !*fromEnv;
    const std::string password = generated ? randomRolePassword() : std::string(fromEnv);
    try {
        auto session = Session::open(path, "KORVA", true);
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
        exec(*session, "COMMIT");
        exec(*session, "PRAGMA optimize");
    } catch (...) {
        removeDatabase(path);
        throw;
    }
    if (generated)
        writeDeploymentFile(deploymentFilePath(path), password);
}

} // namespace korva::server
