// Queries that read ahead: after the first packet the rows come from a thread of their own
// while the caller takes packets. The result is the plain read's, an error arrives as in the
// plain read after the rows before it, and the host's connection serves it meanwhile.
#include "testdatabase.h"

#include "db/database.h"
#include "db/databaseerror.h"
#include "db/databaseregistry.h"
#include "db/query.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace korva::db;
using korva::test::TestDatabase;

namespace {

// A thousand rows of a number, a text, a date and a NULL; FALHA divides by zero at the last.
const QString kDigits = QStringLiteral(
    "with d as (select 0 n from dual union all select 1 from dual union all select 2 from dual "
    "union all select 3 from dual union all select 4 from dual union all select 5 from dual "
    "union all select 6 from dual union all select 7 from dual union all select 8 from dual "
    "union all select 9 from dual) ");
const QString kRows = kDigits + QStringLiteral(
    "select a.n * 100 + b.n * 10 + c.n n, 'linha ' || (a.n * 100 + b.n * 10 + c.n) texto, "
    "trunc(sysdate) + c.n dia, null nada from d a, d b, d c");
const QString kFailingRows = kDigits + QStringLiteral(
    "select a.n * 100 + b.n * 10 + c.n n, 1 / (999 - (a.n * 100 + b.n * 10 + c.n)) falha "
    "from d a, d b, d c");

class ReadAhead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host = m_db.connect();
        m_database.adoptHandle(m_host);
    }

    std::unique_ptr<Query> query(const QString& sql, bool readAhead, int packet = 100)
    {
        auto q = std::make_unique<Query>(QStringLiteral("Data_Base"), nullptr, &m_registry);
        q->setSql({sql});
        q->setPacketRecords(packet);
        q->setReadAhead(readAhead);
        return q;
    }

    TestDatabase m_db;
    korva_db* m_host = nullptr;
    DatabaseRegistry m_registry;
    Database m_database{QStringLiteral("Data_Base"), nullptr, &m_registry};
};

TEST_F(ReadAhead, GivesThePlainReadsRowsTypesAndSignals)
{
    for (const int packet : {1, 7, 100, 1000, 5000}) {
        SCOPED_TRACE(packet);
        auto plain = query(kRows, false, packet);
        auto ahead = query(kRows, true, packet);
        QSignalSpy aheadFetched(ahead.get(), &Query::rowsFetched);
        plain->open();
        ahead->open();
        EXPECT_EQ(ahead->recordCount(), std::min(packet, 1000));
        while (!ahead->allFetched())
            ahead->fetchMore();
        plain->fetchAll();
        ASSERT_EQ(ahead->recordCount(), 1000);
        ASSERT_EQ(plain->recordCount(), 1000);
        EXPECT_EQ(aheadFetched.count(), (1000 + packet - 1) / packet - 1);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(ahead->fieldType(c), plain->fieldType(c)) << c;
        for (int r = 0; r < 1000; ++r)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(ahead->value(r, c), plain->value(r, c)) << r << ", " << c;
        EXPECT_EQ(ahead->value(999, 1).toString(), QStringLiteral("linha 999"));
        EXPECT_TRUE(ahead->value(5, 3).isNull());
    }
}

TEST_F(ReadAhead, AnErrorComesAfterTheRowsBeforeItAsInThePlainRead)
{
    for (const bool readAhead : {false, true}) {
        SCOPED_TRACE(readAhead);
        auto q = query(kFailingRows, readAhead);
        q->open();
        try {
            while (!q->allFetched())
                q->fetchMore();
            FAIL() << "no error";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("ORA-01476: divisor is equal to zero"));
        }
        EXPECT_TRUE(q->allFetched());
        EXPECT_TRUE(q->isActive());
        ASSERT_EQ(q->recordCount(), 999);
        for (int r = 0; r < 999; ++r)
            ASSERT_EQ(q->value(r, 0).toLongLong(), r);
        // The connection is sound after the failed read.
        EXPECT_EQ(TestDatabase::exec(m_host, QStringLiteral("select 2 + 2 from dual")),
                  QStringLiteral("4"));
    }
}

// The host and the module's other statements use the connection between packets and while
// the reader reads; closing or dropping a query halfway stops its reader.
TEST_F(ReadAhead, TheConnectionServesOthersMeanwhileAndClosingHalfwayStopsTheReader)
{
    auto q = query(kRows, true);
    q->open();
    auto other = query(QStringLiteral("select count(*) from korva_fis.empresa"), false);
    while (!q->allFetched()) {
        EXPECT_EQ(TestDatabase::exec(m_host, QStringLiteral("select 6 * 7 from dual")),
                  QStringLiteral("42"));
        other->open();
        EXPECT_GT(other->value(0, 0).toLongLong(), 0);
        other->close();
        q->fetchMore();
    }
    ASSERT_EQ(q->recordCount(), 1000);

    q->close();
    q->open();
    q->fetchMore();
    q->close(); // halfway
    EXPECT_EQ(q->recordCount(), 0);
    q->open();
    q->fetchAll();
    EXPECT_EQ(q->recordCount(), 1000);

    auto dropped = query(kRows, true, 10);
    dropped->open();
    dropped.reset();
    m_database.close(); // closes the queries still open, their readers first
    EXPECT_FALSE(q->isActive());
}

} // namespace
