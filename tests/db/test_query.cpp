// Query objects against the embedded server: statement lines, named parameters, typed binds,
// fields and their conversions, navigation, the after-open hook, the local editable copy, errors.
#include "testdatabase.h"

#include "db/database.h"
#include "db/databaseerror.h"
#include "db/databaseregistry.h"
#include "db/query.h"

#include <korva/dbi.h>

#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace korva::db;
using korva::test::TestDatabase;

namespace {

class QueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_host = m_db.connect();
        m_database.adoptHandle(m_host);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    std::unique_ptr<Query> query(const QStringList& sql)
    {
        auto q = std::make_unique<Query>(QStringLiteral("Data_Base"), nullptr, &m_registry);
        q->setSql(sql);
        return q;
    }
    QString scalar(const QString& sql) { return TestDatabase::exec(m_host, sql); }

    TestDatabase m_db;
    korva_db* m_host = nullptr;
    DatabaseRegistry m_registry;
    Database m_database{QStringLiteral("Data_Base"), nullptr, &m_registry};
};

TEST_F(QueryTest, LinesAreJoinedByLineBreaksAndOneNameCarriesOneValueEverywhere)
{
    // Joined without a break, "A" and "from" would run together.
    auto q =
        query({QStringLiteral("select :Valor + 0 A, :VALOR + 1 B"), QStringLiteral("from dual")});
    q->paramByName(QStringLiteral("valor")).setAsInteger(41);
    q->open();
    EXPECT_EQ(q->fieldByName(QStringLiteral("a")).asInteger(), 41);
    EXPECT_EQ(q->fieldByName(QStringLiteral("B")).asInteger(), 42);
    EXPECT_EQ(q->sqlText(), QStringLiteral("select :Valor + 0 A, :VALOR + 1 B\nfrom dual"));
}

TEST_F(QueryTest, ParameterReferencesStayValidAsMoreAreAdded)
{
    QStringList items;
    for (int i = 0; i < 40; ++i)
        items << QStringLiteral(":p%1 + 0 C%1").arg(i);
    auto q = query({QStringLiteral("select ") + items.join(QStringLiteral(", ")),
                    QStringLiteral("from dual")});
    Param& first = q->paramByName(QStringLiteral("p0"));
    for (int i = 1; i < 40; ++i)
        q->paramByName(QStringLiteral("P%1").arg(i)).setAsInteger(i);
    first.setAsInteger(100);
    q->open();
    EXPECT_EQ(q->field(0).asInteger(), 100);
    EXPECT_EQ(q->field(39).asInteger(), 39);
}

TEST_F(QueryTest, TypedBindsRoundTrip)
{
    const QByteArray bytes("\x00\x01\xff"
                           "BM",
                           5);
    struct Case
    {
        const char* name;
        std::function<void(Param&)> bind;
        std::function<void(const Field&)> check;
    } cases[] = {
        {"float", [](Param& p) { p.setAsFloat(2.5); },
         [](const Field& f) { EXPECT_DOUBLE_EQ(f.asFloat(), 2.5); }},
        {"integer", [](Param& p) { p.setAsInteger(9000000000LL); },
         [](const Field& f) { EXPECT_EQ(f.asInteger(), 9000000000LL); }},
        {"text", [](Param& p) { p.setAsString(QStringLiteral("Ação & cia")); },
         [](const Field& f) { EXPECT_EQ(f.asString(), QStringLiteral("Ação & cia")); }},
        {"blob", [&](Param& p) { p.setAsBlob(bytes); },
         [&](const Field& f) { EXPECT_EQ(f.asBlob(), bytes); }},
        {"null", [](Param& p) { p.clear(); },
         [](const Field& f) {
             EXPECT_TRUE(f.isNull());
             EXPECT_EQ(f.asString(), QString());
             EXPECT_EQ(f.asInteger(), 0);
             EXPECT_EQ(f.asFloat(), 0.0);
             EXPECT_EQ(f.asDateTime(), 0.0);
         }},
        {"empty text is null", [](Param& p) { p.setAsString(QString()); },
         [](const Field& f) { EXPECT_TRUE(f.isNull()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto q = query({QStringLiteral("select :v V from dual")});
        c.bind(q->paramByName(QStringLiteral("V")));
        q->open();
        ASSERT_EQ(q->recordCount(), 1);
        c.check(q->field(0));
    }
}

TEST_F(QueryTest, DateTimeBindAndSysdateField)
{
    const korva::DateTime when =
        korva::fromQDateTime(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
    auto q =
        query({QStringLiteral("select to_date('31/12/2023','dd/mm/yyyy') D, SYSDATE S from dual")});
    q->open();
    EXPECT_EQ(q->fieldByName(QStringLiteral("D")).dataType(), FieldType::DateTime);
    EXPECT_EQ(q->fieldByName(QStringLiteral("D")).asString(), QStringLiteral("31/12/2023"));
    EXPECT_NEAR(q->fieldByName(QStringLiteral("S")).asDateTime(),
                korva::fromQDateTime(QDateTime::currentDateTime()), 1.0 / 24);

    auto k = query({QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, DATA) VALUES (7, :d)")});
    k->paramByName(QStringLiteral("d")).setAsDateTime(when);
    k->execSql();
    auto back = query({QStringLiteral("select DATA from KORVA.CLAUSULA_IN where CHAVE = 7")});
    back->open();
    EXPECT_EQ(back->field(0).dataType(), FieldType::DateTime);
    EXPECT_NEAR(back->field(0).asDateTime(), when, 1e-6);
    EXPECT_EQ(back->field(0).asString(), QStringLiteral("29/02/2024 13:45:10"));
}

TEST_F(QueryTest, FieldsByNameAndPositionWithTypesAndNavigation)
{
    auto q = query({QStringLiteral("select CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO"),
                    QStringLiteral("from KORVA_FIS.EMPRESA order by CODIGO_EMPRESA")});
    q->open();
    ASSERT_GE(q->recordCount(), 2);
    EXPECT_EQ(q->fieldCount(), 3);
    EXPECT_EQ(q->fieldNames(),
              (QStringList{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                           QStringLiteral("LOGOTIPO")}));
    EXPECT_EQ(q->fieldIndex(QStringLiteral("razao_social")), 1);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Razao_Social")).asString(), q->field(1).asString());
    EXPECT_EQ(q->field(1).dataType(), FieldType::Text);
    EXPECT_EQ(q->field(2).dataType(), FieldType::Blob);

    // Walk every row: eof only after moving past the last one, codes ascending.
    EXPECT_TRUE(q->bof());
    int seen = 0;
    qint64 previous = -1;
    for (q->first(); !q->eof(); q->next()) {
        EXPECT_GT(q->field(0).asInteger(), previous);
        previous = q->field(0).asInteger();
        ++seen;
    }
    EXPECT_EQ(seen, q->recordCount());
    EXPECT_EQ(q->recNo(), q->recordCount() - 1); // stays on the last row
    q->prior();
    EXPECT_FALSE(q->eof());
    q->first();
    EXPECT_EQ(q->field(0).asInteger(), 1);
    EXPECT_FALSE(q->field(2).isNull()); // company 1 has a logo
    q->next();
    EXPECT_EQ(q->field(0).asInteger(), 2);
    EXPECT_TRUE(q->field(2).isNull()); // company 2 has none
}

TEST_F(QueryTest, EmptyResultIsAtEofWithNullFields)
{
    auto q = query(
        {QStringLiteral("select RAZAO_SOCIAL from KORVA_FIS.EMPRESA where CODIGO_EMPRESA = -1")});
    q->open();
    EXPECT_TRUE(q->isActive());
    EXPECT_TRUE(q->isEmpty());
    EXPECT_TRUE(q->eof());
    EXPECT_TRUE(q->bof());
    EXPECT_EQ(q->recNo(), -1);
    EXPECT_TRUE(q->fieldByName(QStringLiteral("RAZAO_SOCIAL")).isNull());
    EXPECT_EQ(q->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(), QString());
}

TEST_F(QueryTest, ConversionsFollowTheLocale)
{
    auto q = query({QStringLiteral("select 1234.5 N, 2.5 H, 3.5 T, '12,5' S, 'abc' X from dual")});
    q->open();
    EXPECT_EQ(q->fieldByName(QStringLiteral("N")).asString(), QStringLiteral("1234,5"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("H")).asInteger(), 2); // half to even
    EXPECT_EQ(q->fieldByName(QStringLiteral("T")).asInteger(), 4);
    EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("S")).asFloat(), 12.5);
    EXPECT_THROW(q->fieldByName(QStringLiteral("X")).asFloat(), DatabaseError);
    EXPECT_THROW(q->fieldByName(QStringLiteral("X")).asInteger(), DatabaseError);
}

TEST_F(QueryTest, AfterOpenHookRunsOnEveryOpenWithTheRowsThere)
{
    auto q = query({QStringLiteral("select CODIGO_EMPRESA from KORVA_FIS.EMPRESA")});
    int calls = 0;
    q->setAfterOpen([&](Query& opened) {
        ++calls;
        EXPECT_TRUE(opened.isActive());
        EXPECT_GE(opened.recordCount(), 2);
    });
    q->open();
    q->open(); // already open: nothing happens
    q->close();
    q->open();
    EXPECT_EQ(calls, 2);
}

TEST_F(QueryTest, LocalCopyIsEditableOnlyWithCachedUpdatesAndNeverWrittenBack)
{
    auto q =
        query({QStringLiteral("select 0 SEL, CODIGO_EMPRESA from KORVA_FIS.EMPRESA order by 2")});
    q->open();
    EXPECT_THROW(q->field(0).setAsInteger(1), DatabaseError);

    q->close();
    q->setCachedUpdates(true);
    q->open();
    QSignalSpy changed(q.get(), &Query::valueChanged);
    q->last();
    q->field(0).setAsInteger(1);
    EXPECT_EQ(q->field(0).asInteger(), 1);
    EXPECT_EQ(q->value(0, 0).toLongLong(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), q->recordCount() - 1);

    q->close();
    q->open();
    q->last();
    EXPECT_EQ(q->field(0).asInteger(), 0);
}

TEST_F(QueryTest, ExecSqlRunsStatementsAndChangesTheData)
{
    auto ins =
        query({QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:k, :n)")});
    ins->paramByName(QStringLiteral("k")).setAsInteger(3);
    for (int n : {10, 20, 30}) {
        ins->paramByName(QStringLiteral("n")).setAsInteger(n);
        ins->execSql();
    }
    EXPECT_EQ(scalar(QStringLiteral("select sum(NUMERO) from KORVA.CLAUSULA_IN where CHAVE = 3")),
              QStringLiteral("60"));
}

TEST_F(QueryTest, ErrorsArriveAsDatabaseErrorsWithTheServersMessage)
{
    {
        auto q = query({QStringLiteral("select nothing_here from dual")});
        try {
            q->open();
            FAIL() << "no error";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-")))
                << e.message().toStdString();
        }
        EXPECT_FALSE(q->isActive());
    }
    {
        auto q = query({QStringLiteral("select :a A from dual")});
        EXPECT_THROW(q->open(), DatabaseError); // no value for :a
    }
    {
        auto q = query({QStringLiteral("select 1 A from dual")});
        q->open();
        EXPECT_THROW(q->fieldByName(QStringLiteral("B")), DatabaseError);
        EXPECT_THROW(q->field(5), DatabaseError);
    }
    {
        Query q(QStringLiteral("Nowhere"), nullptr, &m_registry);
        q.setSql({QStringLiteral("select 1 A from dual")});
        EXPECT_THROW(q.open(), DatabaseError);
    }
    {
        // Opening a statement without rows is refused before it runs.
        scalar(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, 1)"));
        auto q = query({QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = 9")});
        EXPECT_THROW(q->open(), DatabaseError);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from KORVA.CLAUSULA_IN where CHAVE = 9")),
                  QStringLiteral("1"));
    }
}

} // namespace
