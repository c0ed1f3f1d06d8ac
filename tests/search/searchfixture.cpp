// The people table behind the search tests.
#include "searchfixture.h"

#include "db/database.h"
#include "db/query.h"

namespace korva::test {

SearchFixture::SearchFixture()
{
    m_host = m_db.connect();
    exec(QStringLiteral("CREATE TABLE KORVA_GER.PESQ_PESSOA (CODIGO NUMBER(6) PRIMARY KEY, "
                        "NOME VARCHAR2(40), ATIVO NUMBER(1))"));
    const QString rows[] = {
        QStringLiteral("1, 'Ana', 1"),      QStringLiteral("2, 'O''Brien', 1"),
        QStringLiteral("3, 'AÇÃO', 0"),     QStringLiteral("4, NULL, 1"),
        QStringLiteral("5, '50% off', 1"),  QStringLiteral("6, 'a_b', 0"),
        QStringLiteral("7, 'axb', 1"),      QStringLiteral("12, 'Doze', 1"),
    };
    for (const QString& row : rows)
        exec(QStringLiteral("INSERT INTO KORVA_GER.PESQ_PESSOA VALUES (%1)").arg(row));
    m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    m_database->adoptHandle(m_host);
}

SearchFixture::~SearchFixture()
{
    m_database->close();
}

QList<qint64> SearchFixture::column(db::Query& query, int column)
{
    QList<qint64> out;
    for (int r = 0; r < query.recordCount(); ++r)
        out << query.value(r, column).toLongLong();
    return out;
}

} // namespace korva::test
