// The database component: adopting a host handle, connecting by itself with its parameters, the
// after-connect handler, closing its datasets, the alias registry.
#include "testdatabase.h"

#include "db/database.h"
#include "db/databaseerror.h"
#include "db/databaseregistry.h"
#include "db/query.h"

#include <korva/dbi.h>

#include <gtest/gtest.h>

using namespace korva::db;
using korva::test::TestDatabase;

namespace {

class DatabaseTest : public ::testing::Test
{
protected:
    QStringList ownParams() const
    {
        return {QStringLiteral("SERVER NAME=") + m_db.path(), QStringLiteral("USER NAME=KORVA"),
                QStringLiteral("DEFAULT COMPANY=2")};
    }
    QString firstValue(const QString& sql)
    {
        Query q(QStringLiteral("data_base"), nullptr, &m_registry);
        q.setSql({sql});
        q.open();
        return q.field(0).asString();
    }

    TestDatabase m_db;
    DatabaseRegistry m_registry;
};

TEST_F(DatabaseTest, AdoptingRunsNoAfterConnectAndClosingOnlyForgetsTheHandle)
{
    korva_db* host = m_db.connect();
    TestDatabase::exec(host, QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;"));
    int afterConnect = 0;
    {
        Database database(QStringLiteral("Data_Base"), nullptr, &m_registry);
        database.setAfterConnect([&](Database&) { ++afterConnect; });
        database.adoptHandle(host);
        EXPECT_TRUE(database.isConnected());
        EXPECT_FALSE(database.ownsConnection());
        // Queries run in the host's session: its current company is visible.
        EXPECT_EQ(firstValue(QStringLiteral("select KORVA.PKG_KORVA.GET_EMPRESA E from dual")),
                  QStringLiteral("2"));
        EXPECT_THROW(database.adoptHandle(host), DatabaseError);
        database.close();
        EXPECT_FALSE(database.isConnected());
        database.adoptHandle(host);
    } // destroyed while adopted
    EXPECT_EQ(afterConnect, 0);
    // The host's connection is still open and usable.
    EXPECT_EQ(TestDatabase::exec(host, QStringLiteral("select 5 from dual")), QStringLiteral("5"));
}

TEST_F(DatabaseTest, ConnectingByItselfRunsAfterConnectOncePerConnection)
{
    Database database(QStringLiteral("Data_Base"), nullptr, &m_registry);
    database.setParams(ownParams());
    std::vector<Database*> senders;
    database.setAfterConnect([&](Database& sender) {
        senders.push_back(&sender);
        Query q(QStringLiteral("DATA_BASE"), nullptr, &m_registry); // runs on the new connection
        q.setSql({QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:e); END;")});
        q.paramByName(QStringLiteral("e"))
            .setAsFloat(sender.paramValue(QStringLiteral("default company")).toDouble());
        q.execSql();
    });
    EXPECT_EQ(firstValue(QStringLiteral("select KORVA.PKG_KORVA.GET_EMPRESA E from dual")),
              QStringLiteral("2"));
    EXPECT_TRUE(database.ownsConnection());
    EXPECT_EQ(firstValue(QStringLiteral("select user U from dual")), QStringLiteral("KORVA"));
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], &database);

    database.close();
    EXPECT_FALSE(database.isConnected());
    firstValue(QStringLiteral("select 1 A from dual"));
    EXPECT_EQ(senders.size(), 2u);
}

TEST_F(DatabaseTest, FailingAfterConnectReachesTheQueryAndLeavesTheConnectionOpen)
{
    Database database(QStringLiteral("Data_Base"), nullptr, &m_registry);
    database.setParams(ownParams());
    database.setAfterConnect([&](Database&) {
        Query q(QStringLiteral("Data_Base"), nullptr, &m_registry);
        q.setSql({QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;")});
        q.execSql();
        q.setSql({QStringLiteral("select no_such_column from dual")});
        q.open();
    });
    Query q(QStringLiteral("Data_Base"), nullptr, &m_registry);
    q.setSql({QStringLiteral("select KORVA.PKG_KORVA.GET_EMPRESA E from dual")});
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_TRUE(database.ownsConnection());
    q.open(); // the statement before the failing one stays applied
    EXPECT_EQ(q.field(0).asInteger(), 2);
}

TEST_F(DatabaseTest, ParametersAndTheirRules)
{
    Database database(QStringLiteral("Data_Base"), nullptr, &m_registry);
    EXPECT_THROW(database.open(), DatabaseError); // no SERVER NAME: no built-in database
    database.setParams(
        {QStringLiteral("SERVER NAME=") + m_db.dir() + QStringLiteral("/missing.db")});
    EXPECT_THROW(database.open(), DatabaseError);
    EXPECT_FALSE(database.isConnected());

    database.setParams(ownParams() << QStringLiteral("default company=9"));
    EXPECT_EQ(database.paramValue(QStringLiteral("Default Company")), QStringLiteral("2"));
    database.open();
    EXPECT_THROW(database.setParams({}), DatabaseError);
    database.close();
    database.setParams({});
    EXPECT_TRUE(database.params().isEmpty());
}

TEST_F(DatabaseTest, ClosingTheComponentClosesItsOpenQueries)
{
    Database database(QStringLiteral("Data_Base"), nullptr, &m_registry);
    database.adoptHandle(m_db.connect());
    Query a(QStringLiteral("Data_Base"), nullptr, &m_registry);
    Query b(QStringLiteral("Data_Base"), nullptr, &m_registry);
    a.setSql({QStringLiteral("select 1 A from dual")});
    b.setSql({QStringLiteral("select 2 B from dual")});
    a.open();
    b.open();
    EXPECT_EQ(database.openDatasetCount(), 2);
    database.closeDatasets();
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
    EXPECT_TRUE(database.isConnected());
    a.open();
    database.close();
    EXPECT_FALSE(a.isActive());
    EXPECT_EQ(database.openDatasetCount(), 0);
}

TEST_F(DatabaseTest, AliasesMatchWithoutCaseAndGoWithTheirComponent)
{
    Query q(QStringLiteral("dAtA_bAsE"), nullptr, &m_registry);
    q.setSql({QStringLiteral("select 1 A from dual")});
    {
        Database database(QStringLiteral("Data_Base"), nullptr, &m_registry);
        database.adoptHandle(m_db.connect());
        EXPECT_EQ(m_registry.find(QStringLiteral("DATA_BASE")), &database);
        q.open();
    }
    EXPECT_FALSE(q.isActive()); // the component closed it on its way out
    EXPECT_EQ(m_registry.find(QStringLiteral("Data_Base")), nullptr);
    EXPECT_THROW(q.open(), DatabaseError);
}

} // namespace
