// korva-host run: the host's whole sequence on a demo database, and its answers to bad input.
#include "testdatabase.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct RunResult
{
    int exitCode;
    QString errors;
    QString output;
};

RunResult run(const QStringList& args)
{
    QProcess host;
    host.start(QStringLiteral(KORVA_HOST_PATH), QStringList{QStringLiteral("run")} + args);
    EXPECT_TRUE(host.waitForFinished(60000));
    return {host.exitCode(), QString::fromUtf8(host.readAllStandardError()),
            QString::fromUtf8(host.readAllStandardOutput())};
}

TEST(HostRun, RunsTheModuleSequenceAndReportsFailures)
{
    korva::test::TestDatabase db;
    struct Case
    {
        const char* name;
        QStringList args;
        int exitCode;
        const char* errorPart; // null: no error line expected
    } cases[] = {
        {"demo database",
         {db.path(), QStringLiteral("--language"), QStringLiteral("2"), QStringLiteral("--company"),
          QStringLiteral("2"), QStringLiteral("--close-after"), QStringLiteral("1")},
         0,
         nullptr},
        {"other user",
         {db.path(), QStringLiteral("--user"), QStringLiteral("OUTRO"), QStringLiteral("--close-after"),
          QStringLiteral("1")},
         0,
         nullptr},
        {"close-after not a number",
         {db.path(), QStringLiteral("--close-after"), QStringLiteral("0")},
         2,
         "--close-after"},
        {"missing database", {db.dir() + QStringLiteral("/missing.db")}, 1, "korva-host run: ORA-"},
        {"company not a number",
         {db.path(), QStringLiteral("--company"), QStringLiteral("x")},
         2,
         "--company"},
        {"no file", {}, 2, "FILE is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errors.toStdString();
        if (c.errorPart)
            EXPECT_TRUE(r.errors.contains(QString::fromUtf8(c.errorPart)))
                << r.errors.toStdString();
        else
            EXPECT_FALSE(r.errors.contains(QStringLiteral("korva-host run:")))
                << r.errors.toStdString();
        // A run that succeeds has shown the window (and closed it after the second).
        EXPECT_EQ(r.output.contains(QStringLiteral("closed \"Balanço Patrimonial (Financeiro)\"")),
                  c.exitCode == 0)
            << r.output.toStdString();
        EXPECT_FALSE(r.errors.contains(db.rolePassword()));
    }
}

} // namespace
