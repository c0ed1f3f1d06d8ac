// The module's lifecycle through its real exports, loaded with dlopen as a host loads it: session
// rows, the parameter list, the language, repeated DBSync, the after-connect statements, LibExit,
// unloading, and the application object shared with or made for the host.
#include "modulelibrary.h"
#include "testdatabase.h"

#include <korva/dbi.h>

#include <QApplication>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>

#include <set>

using korva::test::ModuleLibrary;
using korva::test::TestDatabase;

namespace {

// Closes the windows the module shows as soon as they are up, remembering their titles. Made
// after DBSync (the module's application object exists) and gone before the module unloads.
class WindowCloser
{
public:
    WindowCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (window->isVisible()) {
                    closed << window->title();
                    window->close();
                }
        });
        m_timer.start(50);
    }
    QStringList closed;

private:
    QTimer m_timer;
};

class Lifecycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qunsetenv("KORVA_DEPLOYMENT_FILE");
        qputenv("KORVA_DB_SERVER", m_db.path().toUtf8());
        qputenv("KORVA_DB_USER", "KORVA");
        m_host = m_db.connect();
    }
    void addRow(const QString& name, const QString& value, int order)
    {
        scalar(
            QStringLiteral(
                "insert into korva.korva_session (name, c_value, n_value) values ('%1', '%2', %3)")
                .arg(name, value)
                .arg(order));
    }
    QString scalar(const QString& sql) { return TestDatabase::exec(m_host, sql); }
    QString bdeRows()
    {
        return scalar(
            QStringLiteral("select count(*) from korva.korva_session where name like '*BDE*%'"));
    }

    TestDatabase m_db;
    korva_db* m_host = nullptr;
};

TEST(Exports, OnlyTheEntryPointsAreVisible)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QStringLiteral(KORVA_BALANCO_PATH)});
    ASSERT_TRUE(nm.waitForFinished());
    std::set<std::string> names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 3)
            names.insert(parts[2].toStdString());
    }
    EXPECT_EQ(names, (std::set<std::string>{"DBSync", "Ex_F_RBalancoPatrimonialFinanceiro",
                                            "LibExit", "KorvaBalancoLastError"}));
}

TEST_F(Lifecycle, SessionRowsBecomeTheParameterListInOrderAndAreDeleted)
{
    addRow(QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("5"), 2);
    addRow(QStringLiteral("*BDE*FILTER"), QStringLiteral("a=b"), 3);
    addRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    addRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 4);
    addRow(QStringLiteral("*BDE*NOTE"), QString(), 5);
    addRow(QStringLiteral("X*BDE*MIDDLE"), QStringLiteral("m"), 0);

    ModuleLibrary module(KORVA_PROBE_PATH);
    EXPECT_EQ(module.probe("state"), "closed"); // loading touched no database
    EXPECT_NE(module.probe("params").find("SERVER NAME="), std::string::npos);
    module.dbSync(m_host);
    EXPECT_EQ(module.lastError(), "");
    EXPECT_EQ(module.probe("params"),
              "LANGUAGE=2\nDEFAULT COMPANY=5\nFILTER=a=b\nLANGUAGE=3\nNOTE=");
    EXPECT_EQ(module.probe("language"), "2"); // the first LANGUAGE line wins
    EXPECT_EQ(module.probe("state"), "adopted");
    EXPECT_EQ(bdeRows(), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral(
                  "select c_value from korva.korva_session where name = 'X*BDE*MIDDLE'")),
              QStringLiteral("m"));

    // A second DBSync with no rows: the whole list is replaced by nothing.
    module.dbSync(m_host);
    EXPECT_EQ(module.lastError(), "");
    EXPECT_EQ(module.probe("params"), "");
    EXPECT_EQ(module.probe("language"), "1");
    module.libExit();
}

TEST_F(Lifecycle, LanguageFollowsTheLanguageParameter)
{
    ModuleLibrary module(KORVA_PROBE_PATH);
    struct Case
    {
        const char* value; // null: no LANGUAGE row
        const char* language;
    } cases[] = {{"2", "2"},     {"3", "3"}, {"abc", "1"}, {"", "1"},
                 {nullptr, "1"}, {"3", "3"}, {" 2 ", "2"}};
    for (const Case& c : cases) {
        if (c.value)
            addRow(QStringLiteral("*BDE*LANGUAGE"), QString::fromUtf8(c.value), 1);
        module.dbSync(m_host);
        EXPECT_EQ(module.lastError(), "");
        EXPECT_EQ(module.probe("language"), c.language) << (c.value ? c.value : "(none)");
    }
    module.libExit();
}

TEST_F(Lifecycle, AfterConnectRunsOnlyWhenTheModuleConnectsByItself)
{
    // The host's session works in company 1. With the adopted handle the module sees that; when
    // it later connects by itself with the host's list, the after-connect statements apply the
    // list's DEFAULT COMPANY (1 when it is no number).
    scalar(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
    ModuleLibrary module(KORVA_PROBE_PATH);
    struct Case
    {
        const char* defaultCompany;
        const char* ownCompany;
    } cases[] = {{"2", "2"}, {"abc", "1"}, {nullptr, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultCompany ? c.defaultCompany : "(none)");
        scalar(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;"));
        addRow(QStringLiteral("*BDE*SERVER NAME"), m_db.path(), 1);
        addRow(QStringLiteral("*BDE*USER NAME"), QStringLiteral("KORVA"), 2);
        if (c.defaultCompany)
            addRow(QStringLiteral("*BDE*DEFAULT COMPANY"), QString::fromUtf8(c.defaultCompany), 3);
        module.dbSync(m_host);
        ASSERT_EQ(module.lastError(), "");
        EXPECT_EQ(module.probe("empresa"), "2"); // the host's session, untouched
        module.probe("close");
        EXPECT_EQ(module.probe("empresa"), c.ownCompany);
        EXPECT_EQ(module.probe("state"), "own");
    }
    module.libExit();
}

TEST_F(Lifecycle, NullHandleConnectsByItselfReadsItsOwnSessionAndEndsClosed)
{
    addRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1); // the host's session only
    ModuleLibrary module(KORVA_PROBE_PATH);
    module.dbSync(nullptr);
    EXPECT_EQ(module.lastError(), "");
    EXPECT_EQ(module.probe("state"), "closed");
    EXPECT_EQ(module.probe("params"), "");
    EXPECT_EQ(module.probe("language"), "1");
    EXPECT_EQ(bdeRows(), QStringLiteral("1"));
    module.libExit();
}

TEST_F(Lifecycle, QueriesBeforeAnyDBSyncConnectWithTheDeploymentFile)
{
    // Only the deployment file knows where and how to connect.
    const QString file = m_db.dir() + QStringLiteral("/module.ini");
    QSettings ini(file, QSettings::IniFormat);
    ini.setValue(QStringLiteral("Database/ServerName"), m_db.path());
    ini.setValue(QStringLiteral("Database/UserName"), QStringLiteral("KORVA"));
    ini.setValue(QStringLiteral("Database/RolePassword"), m_db.rolePassword());
    ini.sync();
    qunsetenv("KORVA_DB_SERVER");
    qunsetenv("KORVA_DB_USER");
    qunsetenv("KORVA_ROLE_PASSWORD");
    qputenv("KORVA_DEPLOYMENT_FILE", file.toUtf8());

    ModuleLibrary module(KORVA_PROBE_PATH);
    EXPECT_EQ(module.probe("empresa"), "1"); // after-connect: the stored DEFAULT COMPANY
    EXPECT_EQ(module.probe("state"), "own");
    module.dbSync(m_host); // closes its own connection and adopts the host's
    EXPECT_EQ(module.lastError(), "");
    EXPECT_EQ(module.probe("state"), "adopted");
    module.libExit();
}

TEST_F(Lifecycle, FailuresReachTheCallerAsTextWithoutPasswords)
{
    const QString wrong = korva::test::randomPassword();
    qputenv("KORVA_ROLE_PASSWORD", wrong.toUtf8());
    ModuleLibrary module(KORVA_BALANCO_PATH);
    module.dbSync(nullptr);
    const std::string error = module.lastError();
    EXPECT_EQ(error.rfind("ORA-01979", 0), 0u) << error;
    EXPECT_EQ(error.find(wrong.toStdString()), std::string::npos);

    module.dbSync(m_host); // the host's own session needs no role password
    EXPECT_EQ(module.lastError(), "");
    module.libExit();
}

TEST_F(Lifecycle, LibExitTwiceAndCallsAfterIt)
{
    ModuleLibrary module(KORVA_PROBE_PATH);
    module.dbSync(m_host);
    {
        WindowCloser closer;
        module.openReport(true); // returns once the modal window is closed
        EXPECT_EQ(closer.closed, QStringList{QStringLiteral("Balanço Patrimonial (Financeiro)")});
    }
    EXPECT_EQ(module.lastError(), "");
    // A non-modal window stays up after the call; LibExit takes it down with the module.
    module.openReport(false);
    EXPECT_EQ(module.lastError(), "");
    const auto visibleWindows = [] {
        int n = 0;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            n += window->isVisible() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(visibleWindows(), 1);
    module.libExit();
    EXPECT_EQ(visibleWindows(), 0);
    EXPECT_EQ(module.lastError(), "");
    EXPECT_EQ(module.probe("state"), "released");
    module.libExit();
    EXPECT_EQ(module.lastError(), "");
    module.dbSync(m_host);
    EXPECT_NE(module.lastError(), "");
    // The host's connection was never the module's to close.
    EXPECT_EQ(scalar(QStringLiteral("select 7 from dual")), QStringLiteral("7"));
}

TEST_F(Lifecycle, UnloadWithoutLibExitReleasesTheApplicationTheModuleMade)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    {
        ModuleLibrary module(KORVA_BALANCO_PATH);
        EXPECT_EQ(QCoreApplication::instance(), nullptr); // made when DBSync needs it, not at load
        module.dbSync(m_host);
        EXPECT_EQ(module.lastError(), "");
        EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    }
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(scalar(QStringLiteral("select 7 from dual")), QStringLiteral("7"));

    // Loading again starts afresh.
    addRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    ModuleLibrary again(KORVA_BALANCO_PATH);
    again.dbSync(m_host);
    EXPECT_EQ(again.lastError(), "");
    EXPECT_EQ(bdeRows(), QStringLiteral("0"));
    again.libExit();
}

TEST_F(Lifecycle, HostApplicationIsShared)
{
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    {
        ModuleLibrary module(KORVA_PROBE_PATH);
        module.dbSync(m_host);
        EXPECT_EQ(module.lastError(), "");
        EXPECT_EQ(module.probe("app"), "shared");
        module.libExit();
    }
    EXPECT_EQ(QCoreApplication::instance(), &app);
}

TEST_F(Lifecycle, HostWithoutWidgetsGetsAnErrorNotACrash)
{
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ModuleLibrary module(KORVA_BALANCO_PATH);
    module.dbSync(m_host);
    EXPECT_NE(module.lastError(), "");
    module.openReport(true);
    EXPECT_NE(module.lastError(), "");
    module.libExit();
    EXPECT_EQ(module.lastError(), "");
}

} // namespace
