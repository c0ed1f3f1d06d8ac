// Creating a database file against what can happen around it: two creations racing for one
// name, a creation killed half-way, files planted where the deployment file goes, and files
// that look like a database without being a finished one.
#include "test_support.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace korva::test;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> namesIn(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(dir.file("")).parent_path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string contents(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

mode_t currentUmask()
{
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// Opens and says why it failed, or "" when it opened.
std::string openProblem(const std::string& path)
{
    korva_db* db = nullptr;
    const int rc = korva_open(path.c_str(), "KORVA", &db);
    const std::string why = rc == KORVA_OK ? "" : korva_errmsg(db);
    korva_close(db);
    return why;
}

// Runs the role password from the environment or a generated one, for one test.
class GeneratedPassword
{
public:
    GeneratedPassword() { unsetenv("KORVA_ROLE_PASSWORD"); }
    ~GeneratedPassword() { setenv("KORVA_ROLE_PASSWORD", kRolePassword, 1); }
};

} // namespace

TEST(DatabaseCreation, RacingCreationsLeaveOneWholeDatabase)
{
    TempDir dir;
    const std::string path = dir.file("race.db");
    setenv("KORVA_ROLE_PASSWORD", kRolePassword, 1);
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            char c;
            close(gate[1]);
            (void)!read(gate[0], &c, 1); // all start together when the gate closes
            char err[512] = "";
            _exit(korva_create_database(path.c_str(), 1, 0, err, sizeof err) == KORVA_OK ? 0
                                                                                          : 3);
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    int successes = 0;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        successes += WEXITSTATUS(status) == 0;
    }
    EXPECT_EQ(successes, 1);
    ASSERT_EQ(openProblem(path), "");
    korva_db* db = openDb(path);
    EXPECT_NE(scalar(db, "select count(*) from korva_mat.almoxarifado"), "0");
    korva_close(db);
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"race.db"}));
}

TEST(DatabaseCreation, AKilledCreationLeavesNoDatabaseAtTheName)
{
    TempDir dir;
    const std::string path = dir.file("killed.db");
    setenv("KORVA_ROLE_PASSWORD", kRolePassword, 1);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char err[512] = "";
        _exit(korva_create_database(path.c_str(), 2, 1, err, sizeof err) == KORVA_OK ? 0 : 3);
    }
    // Wait until its temporary file is being written, then kill it there.
    for (int i = 0; i < 200 && namesIn(dir).empty(); ++i)
        usleep(10000);
    usleep(200000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the creation finished before it could be killed";
    EXPECT_FALSE(fs::exists(path));
    for (const std::string& name : namesIn(dir)) {
        EXPECT_EQ(name.rfind("killed.db.creating-", 0), 0u) << name;
        if (name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) {
            EXPECT_NE(openProblem(dir.file(name)), "") << name;
        }
    }
    // The name is free for the next try, which clears what the killed one left.
    char err[512] = "";
    EXPECT_EQ(korva_create_database(path.c_str(), 0, 0, err, sizeof err), KORVA_OK) << err;
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"killed.db"}));
}

TEST(DatabaseCreation, FilesWithoutTheCompletionMarkAreRefused)
{
    TempDir dir;
    const std::string demo = createDemo(dir);
    // An empty file, and a whole database whose mark was lost (as in a creation cut short
    // before its commit): both open as SQLite files, neither is a finished database.
    const std::string empty = dir.file("empty.db");
    std::ofstream(empty).close();
    const std::string unmarked = dir.file("unmarked.db");
    fs::copy_file(demo, unmarked);
    {
        std::fstream f(unmarked, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(68); // the header's application id
        f.write("\0\0\0\0", 4);
    }
    for (const std::string& path : {empty, unmarked}) {
        const std::string why = openProblem(path);
        EXPECT_NE(why.find("ORA-01122"), std::string::npos) << path << ": " << why;
        EXPECT_NE(why.find("not a complete"), std::string::npos) << why;
    }
    EXPECT_EQ(openProblem(demo), "");
}

TEST(DatabaseCreation, TheDeploymentFileIsAlwaysANewFileOfOurs)
{
    GeneratedPassword generated;
    TempDir dir;
    char err[512] = "";

    // A link planted at the name is neither followed nor replaced, and no database is made.
    const std::string target = dir.file("target.txt");
    std::ofstream(target) << "precious\n";
    const std::string linked = dir.file("linked.db");
    fs::create_symlink(target, linked + ".deployment.ini");
    EXPECT_EQ(korva_create_database(linked.c_str(), 0, 0, err, sizeof err), KORVA_ERROR);
    EXPECT_NE(std::strstr(err, "symbolic link"), nullptr) << err;
    EXPECT_EQ(contents(target), "precious\n");
    EXPECT_TRUE(fs::is_symlink(linked + ".deployment.ini"));
    EXPECT_FALSE(fs::exists(linked));

    // A stale file of ours is replaced by a new one with owner-only permissions, whatever the
    // old one's were.
    const std::string stale = dir.file("stale.db");
    std::ofstream(stale + ".deployment.ini") << "[Database]\nRolePassword=old\n";
    fs::permissions(stale + ".deployment.ini", fs::perms::all);
    ASSERT_EQ(korva_create_database(stale.c_str(), 0, 0, err, sizeof err), KORVA_OK) << err;
    const std::string text = contents(stale + ".deployment.ini");
    EXPECT_EQ(text.rfind("[Database]\nRolePassword=", 0), 0u) << text;
    EXPECT_EQ(text.find("=old"), std::string::npos);
    struct stat st;
    ASSERT_EQ(lstat((stale + ".deployment.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(lstat(stale.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0644, 0644 & ~currentUmask());

    // Another user's file is theirs: refused (only root can plant one to test this).
    if (geteuid() == 0) {
        const std::string foreign = dir.file("foreign.db");
        std::ofstream(foreign + ".deployment.ini") << "theirs\n";
        ASSERT_EQ(chown((foreign + ".deployment.ini").c_str(), 65534, 65534), 0);
        EXPECT_EQ(korva_create_database(foreign.c_str(), 0, 0, err, sizeof err), KORVA_ERROR);
        EXPECT_NE(std::strstr(err, "another user"), nullptr) << err;
        EXPECT_EQ(contents(foreign + ".deployment.ini"), "theirs\n");
        EXPECT_FALSE(fs::exists(foreign));
    }
    for (const std::string& name : namesIn(dir)) { // no temporary file stays behind
        EXPECT_EQ(name.find(".deployment.ini."), std::string::npos) << name;
        EXPECT_EQ(name.find(".creating-"), std::string::npos) << name;
    }
}

TEST(DatabaseCreation, AScaleThatCannotFitIsRefusedBeforeAnythingIsWritten)
{
    TempDir dir;
    const std::string path = dir.file("huge.db");
    EXPECT_GT(korva_database_size_estimate(2, 1000000), korva_database_size_estimate(2, 1));
    EXPECT_LT(korva_database_size_estimate(1, 0), korva_database_size_estimate(2, 1));
    char err[512] = "";
    EXPECT_EQ(korva_create_database(path.c_str(), 2, 1000000, err, sizeof err), KORVA_ERROR);
    EXPECT_NE(std::strstr(err, "MB free"), nullptr) << err;
    EXPECT_TRUE(namesIn(dir).empty());
}
