// Deployment settings: environment variables, the deployment file and which one wins.
#include "deploymentsettings.h"
#include "testdatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using korva::session::DeploymentSettings;
using korva::test::randomPassword;

namespace {

// ASSERT_TRUE here only returns from this helper, so a failed open leaves the caller running
// without the file. QFile's destructor closes the file when the helper returns.
void writeIni(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

TEST(DeploymentSettings, EnvironmentFileAndPrecedence)
{
    QTemporaryDir dir;
    const QString filePassword = randomPassword();
    const QString envPassword = randomPassword();
    const QString ini = dir.filePath(QStringLiteral("named.ini"));
    writeIni(ini,
             QStringLiteral("[Database]\nServerName=file.db\nUserName=FROMFILE\nRolePassword=%1\n")
                 .arg(filePassword));

    // Nothing set: no built-in value at all.
    const DeploymentSettings none = DeploymentSettings::load(QProcessEnvironment());
    EXPECT_TRUE(none.serverName.isEmpty());
    EXPECT_TRUE(none.userName.isEmpty());
    EXPECT_TRUE(none.password.isEmpty());
    EXPECT_TRUE(none.rolePassword.isEmpty());

    QProcessEnvironment env;
    // The file's [Database] keys fill the fields. The file has no key for the login password, so
    // that field stays empty.
    env.insert(QStringLiteral("KORVA_DEPLOYMENT_FILE"), ini);
    DeploymentSettings fromFile = DeploymentSettings::load(env);
    EXPECT_EQ(fromFile.serverName, QStringLiteral("file.db"));
    EXPECT_EQ(fromFile.userName, QStringLiteral("FROMFILE"));
    EXPECT_EQ(fromFile.rolePassword, filePassword);
    EXPECT_TRUE(fromFile.password.isEmpty());

    // A variable that is set wins over the file, key by key.
    env.insert(QStringLiteral("KORVA_DB_USER"), QStringLiteral("FROMENV"));
    env.insert(QStringLiteral("KORVA_ROLE_PASSWORD"), envPassword);
    const DeploymentSettings mixed = DeploymentSettings::load(env);
    EXPECT_EQ(mixed.serverName, QStringLiteral("file.db"));
    EXPECT_EQ(mixed.userName, QStringLiteral("FROMENV"));
    EXPECT_EQ(mixed.rolePassword, envPassword);
}

TEST(DeploymentSettings, FileBesideTheDatabaseWhenNoFileIsNamed)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("erp.db"));
    const QString password = randomPassword();
    // Without KORVA_DEPLOYMENT_FILE the file looked for is the database path plus
    // ".deployment.ini", for example erp.db.deployment.ini.
    writeIni(db + QStringLiteral(".deployment.ini"),
             QStringLiteral("[Database]\nRolePassword=%1\n").arg(password));
    QProcessEnvironment env;
    env.insert(QStringLiteral("KORVA_DB_SERVER"), db);
    const DeploymentSettings settings = DeploymentSettings::load(env);
    EXPECT_EQ(settings.serverName, db);
    EXPECT_EQ(settings.rolePassword, password);

    // A named file that does not exist gives no role password, and the file beside the database is
    // not used in its place.
    env.insert(QStringLiteral("KORVA_DEPLOYMENT_FILE"), dir.filePath(QStringLiteral("absent.ini")));
    EXPECT_TRUE(DeploymentSettings::load(env).rolePassword.isEmpty());
}

} // namespace
