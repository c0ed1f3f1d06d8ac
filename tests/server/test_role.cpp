// The role KORVA_USER: its password is stored only as a salted hash, comes from the
// environment or goes to an owner-only deployment file, and a wrong one enables nothing.
#include "test_support.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace korva::test;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string.
static std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Role, PasswordFromTheEnvironmentIsStoredOnlyAsASaltedHash)
{
    TempDir dir;
    const std::string path = createDemo(dir);
    // When the password comes from the environment, no deployment file is written.
    EXPECT_FALSE(std::filesystem::exists(path + ".deployment.ini"));
    korva_db* db = openDb(path);
    const std::string hash =
        scalar(db, "select senha_hash from korva.role_senha where role_name = 'KORVA_USER'");
    // Beyond the scheme prefix, the plain password must appear neither in the hash nor anywhere in
    // the database file's bytes.
    EXPECT_EQ(hash.rfind("pbkdf2-sha256$", 0), 0u);
    EXPECT_EQ(hash.find(kRolePassword), std::string::npos);
    korva_close(db);
    EXPECT_EQ(readFile(path).find(kRolePassword), std::string::npos);

    // Same password, another database: another salt, another hash.
    TempDir other;
    korva_db* db2 = openDb(createDemo(other));
    // With the same password, a fresh salt per database must yield a different stored hash.
    EXPECT_NE(scalar(db2, "select senha_hash from korva.role_senha"), hash);
    korva_close(db2);
}

TEST(Role, WrongPasswordFailsWithoutEnablingOrRevealing)
{
    TempDir dir;
    korva_db* db = openDb(createDemo(dir));
    // Each wrong form must fail at prepare or at step, must keep the real password out of the
    // error, and must leave session_roles empty.
    for (const char* wrong :
         {"errada", "\"senha-de-teste-12\"", "\"SENHA-DE-TESTE-123\"", "\"\"x"}) {
        korva_stmt* st = nullptr;
        const std::string sql = std::string("SET ROLE KORVA_USER IDENTIFIED BY ") + wrong;
        int rc = korva_prepare(db, sql.c_str(), &st);
        // Step runs only when prepare succeeded, and finalize runs either way, even with st still
        // null.
        if (rc == KORVA_OK)
            rc = korva_step(st);
        korva_finalize(st);
        EXPECT_EQ(rc, KORVA_ERROR) << wrong;
        EXPECT_EQ(std::string(korva_errmsg(db)).find(kRolePassword), std::string::npos);
        EXPECT_EQ(scalar(db, "select count(*) from session_roles"), "0") << wrong;
    }
    exec(db, std::string("SET ROLE KORVA_USER IDENTIFIED BY \"") + kRolePassword + "\"");
    EXPECT_EQ(scalar(db, "select role from session_roles"), "KORVA_USER");
    korva_close(db);
}

TEST(Role, GeneratedPasswordGoesToAnOwnerOnlyDeploymentFile)
{
    TempDir dir;
    // Without the variable, creation generates the password itself.
    unsetenv("KORVA_ROLE_PASSWORD");
    const std::string path = dir.file("gerado.db");
    char err[256];
    ASSERT_EQ(korva_create_database(path.c_str(), 0, 0, err, sizeof err), KORVA_OK) << err;
    const std::string ini = path + ".deployment.ini";
    struct stat st;
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    // Masking with 0777 keeps the permission bits, which must be owner read and write only.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    const std::string text = readFile(ini);
    const std::string key = "[Database]\nRolePassword=";
    ASSERT_EQ(text.rfind(key, 0), 0u) << text;
    // The password runs from the end of the key up to the next newline. If no newline follows,
    // substr takes the rest of the file.
    const std::string password = text.substr(key.size(), text.find('\n', key.size()) - key.size());
    EXPECT_GE(password.size(), 16u);
    EXPECT_EQ(readFile(path).find(password), std::string::npos);

    korva_db* db = openDb(path);
    exec(db, "SET ROLE KORVA_USER IDENTIFIED BY \"" + password + "\"");
    EXPECT_EQ(scalar(db, "select role from session_roles"), "KORVA_USER");
    korva_close(db);
}
