// The data module: stored parameters, the DEFAULT COMPANY reading, the after-connect statements
// (only when Database1 connects by itself), the role password's safety, the localizer file.
#include "datamodule_library.h"
#include "serverroutines.h"
#include "testdatabase.h"

#include "db/database.h"
#include "db/databaseerror.h"
#include "db/params.h"
#include "i18n/languagedispatcher.h"
#include "i18n/localizer.h"

#include <korva/dbi.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using korva::session::DeploymentSettings;
using korva::test::TestDatabase;

namespace {

// Points at the test database as KORVA. The login password stays empty and only the role password
// varies between tests.
DeploymentSettings settingsFor(const TestDatabase& db, const QString& rolePassword)
{
    DeploymentSettings s;
    s.serverName = db.path();
    s.userName = QStringLiteral("KORVA");
    s.rolePassword = rolePassword;
    return s;
}

TEST(DataModule, StoredParametersComeFromTheSettingsAndHoldNoRolePassword)
{
    DeploymentSettings s;
    s.serverName = QStringLiteral("erp.db");
    s.userName = QStringLiteral("KORVA");
    s.password = korva::test::randomPassword();
    s.rolePassword = korva::test::randomPassword();
    // The list must carry the login password but no line may contain the role password, which the
    // joined text checks. DEFAULT COMPANY comes out as 1 although these settings set no company.
    const QStringList params = TDataModule_Library::storedParams(s);
    using korva::db::params::value;
    EXPECT_EQ(value(params, QStringLiteral("SERVER NAME")), QStringLiteral("erp.db"));
    EXPECT_EQ(value(params, QStringLiteral("USER NAME")), QStringLiteral("KORVA"));
    EXPECT_EQ(value(params, QStringLiteral("PASSWORD")), s.password);
    EXPECT_EQ(value(params, QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
    EXPECT_EQ(value(params, QStringLiteral("SQLPASSTHRU MODE")),
              QStringLiteral("SHARED AUTOCOMMIT"));
    EXPECT_FALSE(params.join(u'\n').contains(s.rolePassword));
}

// The cases show how the value is read: key case and blanks around the number are ignored and
// "2,5" gives 2.5. A dot separator, text, an empty value or a missing key all fall back to 1, and
// with two entries the first one wins.
TEST(DataModule, DefaultCompanyIsReadWithTheLocalesDecimalSeparator)
{
    struct Case
    {
        QStringList params;
        double expected;
    } cases[] = {
        {{QStringLiteral("DEFAULT COMPANY=7")}, 7},
        {{QStringLiteral("default company= 7 ")}, 7},
        {{QStringLiteral("DEFAULT COMPANY=2,5")}, 2.5},
        {{QStringLiteral("DEFAULT COMPANY=2.5")}, 1}, // the other separator
        {{QStringLiteral("DEFAULT COMPANY=abc")}, 1},
        {{QStringLiteral("DEFAULT COMPANY=")}, 1},
        {{QStringLiteral("LANGUAGE=2")}, 1},
        {{QStringLiteral("DEFAULT COMPANY=3"), QStringLiteral("DEFAULT COMPANY=4")}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDataModule_Library::defaultCompany(c.params), c.expected)
            << c.params.join(u'|').toStdString();
}

// Each test gets a fresh TestDatabase and an empty temporary folder as the localizer folder, so no
// localizer file is found.
class DataModuleDb : public ::testing::Test
{
protected:
    TestDatabase m_db;
    QTemporaryDir m_noLocalizer;
};

TEST_F(DataModuleDb, ConnectingByItselfEnablesTheRoleAndSetsTheDefaultCompany)
{
    TDataModule_Library dm(nullptr, settingsFor(m_db, m_db.rolePassword()), m_noLocalizer.path());
    QStringList params = dm.Database1->params();
    params << QStringLiteral("DEFAULT COMPANY=2"); // the stored 1 comes first
    // Removing the stored entry leaves 2 as the only DEFAULT COMPANY value to be read.
    params.removeAll(QStringLiteral("DEFAULT COMPANY=1"));
    dm.Database1->setParams(params);

    // Company 2 shows that DEFAULT COMPANY was applied by the module's own connection.
    // ownsConnection shows the module opened that connection itself rather than adopting one.
    EXPECT_EQ(EmpresaAtual(), QVariant(2));
    EXPECT_TRUE(dm.Database1->ownsConnection());
}

TEST_F(DataModuleDb, AdoptingTheHostsHandleRunsNoAfterConnectStatement)
{
    // Without a role password the after-connect statements could not run at all.
    TDataModule_Library dm(nullptr, settingsFor(m_db, QString()), m_noLocalizer.path());
    // The host sets company 2 before its handle is adopted. Reading 2 through the module, and then
    // seeing the module's SetEmpresa(1) on the host handle, shows that both work in one session.
    korva_db* host = m_db.connect();
    TestDatabase::exec(host, QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;"));
    dm.Database1->adoptHandle(host);
    EXPECT_EQ(EmpresaAtual(), QVariant(2)); // the host's company, not DEFAULT COMPANY's 1
    dm.SetEmpresa(1);
    EXPECT_EQ(
        TestDatabase::exec(host, QStringLiteral("select KORVA.PKG_KORVA.GET_EMPRESA from dual")),
        QStringLiteral("1"));
}

TEST_F(DataModuleDb, RolePasswordNeverTravelsWithAnError)
{
    const QString wrong = korva::test::randomPassword();
    struct Case
    {
        QString rolePassword;
        QString expectedStart;
    } cases[] = {
        {wrong, QStringLiteral("ORA-01979")},
        {QString(), QStringLiteral("A senha do papel KORVA_USER não está configurada")},
        {wrong + QStringLiteral("\"x"),
         QStringLiteral("A senha do papel KORVA_USER contém caracteres")},
    };
    for (const Case& c : cases) {
        TDataModule_Library dm(nullptr, settingsFor(m_db, c.rolePassword), m_noLocalizer.path());
        try {
            // Reaching the next line means the connection and its after-connect statements raised
            // no error.
            UsuarioAtual();
            ADD_FAILURE() << "connected without a valid role password";
        } catch (const korva::db::DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(c.expectedStart)) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(wrong)) << "the password leaked into the error";
        }
        // The connection stays open, without the role and the later statements.
        EXPECT_TRUE(dm.Database1->ownsConnection());
    }
}

TEST_F(DataModuleDb, RolePasswordThatIsNoPlainIdentifierIsQuoted)
{
    // Starting with a digit and holding a blank: it can only travel quoted.
    const QString password = QStringLiteral("9 ") + korva::test::randomPassword();
    TDataModule_Library dm(nullptr, settingsFor(m_db, password), m_noLocalizer.path());
    try {
        UsuarioAtual();
        ADD_FAILURE() << "a password that is not the role's was accepted";
    } catch (const korva::db::DatabaseError& e) {
        // The role's real password differs, so the server refuses: but it parsed the statement.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-01979")))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(password));
    }
}

TEST(DataModule, LocalizerFileBesideTheHostIsLoadedWithItsSecondLanguage)
{
    QTemporaryDir dir;
    {
        // This module is destroyed before the file is written. The second module is built after
        // the file exists, because the file is looked for when a module is constructed.
        TDataModule_Library dm(nullptr, DeploymentSettings(), dir.path());
        EXPECT_FALSE(dm.cxLocalizer->isActive()); // no file: silent, inactive
    }
    QFile file(dir.filePath(QStringLiteral("traducaodevexpress.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[English]\nDateEditToday=Today\n[Portugu\xc3\xaas]\nDateEditToday=Hoje\n");
    file.close();
    TDataModule_Library dm(nullptr, DeploymentSettings(), dir.path());
    EXPECT_TRUE(dm.cxLocalizer->isActive());
    // Index 1 is the file's second section, so toolkitText answers from that section ("Hoje").
    EXPECT_EQ(dm.cxLocalizer->languageIndex(), 1);
    EXPECT_EQ(korva::i18n::toolkitText(QStringLiteral("DateEditToday"), QStringLiteral("x")),
              QStringLiteral("Hoje"));
}

TEST(DataModule, DispatcherStartsInPortugueseAndIsTheMainOne)
{
    QTemporaryDir dir;
    TDataModule_Library dm(nullptr, DeploymentSettings(), dir.path());
    // Here active language 1 is the first entry of the list, unlike the localizer's index, where 1
    // is the second section.
    EXPECT_EQ(dm.siLangDispatcher_Main->activeLanguage(), 1);
    EXPECT_EQ(dm.siLangDispatcher_Main->languages(),
              (QStringList{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                           QStringLiteral("English")}));
    // Building the module makes its dispatcher the one that main() returns.
    EXPECT_EQ(korva::i18n::LanguageDispatcher::main(), dm.siLangDispatcher_Main);
}

} // namespace
