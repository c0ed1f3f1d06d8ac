// The deployment file is created fresh and renamed into place, so a link or file planted at its
// name beforehand is neither followed nor kept with a stranger's ownership.
#include "deployment_file.h"

#include "../dialect/translator.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korva::server {

std::string deploymentFilePath(const std::string& databasePath)
{
    return databasePath + ".deployment.ini";
}

void checkDeploymentFileSlot(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return;
        throw sql::Error(1119, "error in creating the deployment file " + path +
                                   ": it cannot be examined");
    }
    if (S_ISLNK(st.st_mode))
        throw sql::Error(1119, "error in creating the deployment file " + path +
                                   ": a symbolic link stands at its name; remove it first");
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        throw sql::Error(1119, "error in creating the deployment file " + path +
                                   ": a file of another user or kind stands at its name; remove "
                                   "it first");
}

void writeDeploymentFile(const std::string& path, const std::string& password)
{
    checkDeploymentFileSlot(path);
    std::string temporary = path + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    // mkostemp opens with O_CREAT | O_EXCL (which never follows a link) and mode 0600.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        throw sql::Error(1119, "error in creating the deployment file " + path);
    temporary = name.data();
    ::fchmod(fd, 0600);
    const std::string text = "[Database]\nRolePassword=" + password + "\n";
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temporary.c_str());
        throw sql::Error(1119, "error in writing the deployment file " + path);
    }
    // Checked again just before the rename, which replaces the name itself and never writes
    // through a link planted since.
    try {
        checkDeploymentFileSlot(path);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw sql::Error(1119, "error in writing the deployment file " + path);
    }
}

} // namespace korva::server
