// The statement rewrites of the pick lists: exact lines, and the rows the composed statements
// find on the embedded server.
#include "searchfixture.h"

#include "search/ordenaporcoluna.h"
#include "search/querycomposer.h"

#include "db/query.h"
#include "ui/messages.h"

#include <gtest/gtest.h>

using namespace korva::search;
using korva::db::Query;
using korva::test::kPessoa;
using korva::test::SearchFixture;

namespace {

const QString kWhere = QStringLiteral("/* Clausula WHERE */");
const QString kOrder = QStringLiteral("/* Clausula ORDER BY */");

QString peopleSql()
{
    return QStringLiteral("SELECT CODIGO \"Código\", NOME \"Descrição\", ATIVO FROM ") + kPessoa;
}

class Composer : public ::testing::Test
{
protected:
    QList<qint64> search(CaseMode mode, const QString& op, const QString& text,
                         const QString& column = QStringLiteral("Descrição"))
    {
        EnvolveConsulta(query, peopleSql(), WrapperForm::Plain, QStringLiteral("Código"));
        TrocaClausulaWhere(query, column, mode, op, text);
        query.open();
        return SearchFixture::column(query);
    }

    SearchFixture db;
    Query query{QStringLiteral("Data_Base")};
};

TEST_F(Composer, WorkedExampleWrapsSearchesAndSorts)
{
    EnvolveConsulta(query, peopleSql(), WrapperForm::Plain, QStringLiteral("  Código "));
    EXPECT_EQ(query.sql(), QStringList({QStringLiteral("SELECT * FROM ("), peopleSql(),
                                        QStringLiteral(")"), kWhere, kOrder,
                                        QStringLiteral("ORDER BY \"Código\"")}));
    ASSERT_TRUE(query.isActive());
    EXPECT_EQ(SearchFixture::column(query), QList<qint64>({1, 2, 3, 4, 5, 6, 7, 12}));

    TrocaClausulaWhere(query, QStringLiteral("Código"), CaseMode::Upper,
                       QStringLiteral("Iniciado"), QStringLiteral("1"));
    EXPECT_FALSE(query.isActive());
    EXPECT_EQ(query.sql().mid(3), QStringList({kWhere,
                                               QStringLiteral("WHERE Upper(\"Código\") LIKE '1%' "),
                                               kOrder, QStringLiteral("ORDER BY \"Código\"")}));
    query.open();
    EXPECT_EQ(SearchFixture::column(query), QList<qint64>({1, 12}));

    TrocaClausulaOrderBy(query, QStringLiteral("Descrição"));
    EXPECT_EQ(query.sql().mid(3), QStringList({kWhere,
                                               QStringLiteral("WHERE Upper(\"Código\") LIKE '1%' "),
                                               kOrder, QStringLiteral("ORDER BY \"Descrição\"")}));
    EXPECT_EQ(SearchFixture::column(query), QList<qint64>({1, 12})); // "Ana" < "Doze"

    // A second search replaces the WHERE line and keeps the sort.
    TrocaClausulaWhere(query, QStringLiteral("Descrição"), CaseMode::Lower,
                       QStringLiteral("Contendo"), QStringLiteral("O"));
    EXPECT_EQ(query.sql().mid(3), QStringList({kWhere,
                                               QStringLiteral("WHERE Lower(\"Descrição\") LIKE '%o%' "),
                                               kOrder, QStringLiteral("ORDER BY \"Descrição\"")}));
    query.open();
    EXPECT_EQ(SearchFixture::column(query), QList<qint64>({5, 3, 12, 2}));
}

TEST_F(Composer, AliasedWrapperHasNoSortLineWithoutAColumn)
{
    EnvolveConsulta(query, peopleSql(), WrapperForm::Aliased);
    EXPECT_EQ(query.sql(), QStringList({QStringLiteral("SELECT T.*  FROM ("), peopleSql(),
                                        QStringLiteral(") T "), kWhere, kOrder}));
    EXPECT_EQ(query.recordCount(), 8);
}

TEST(Predicado, BuildsEachOperatorsPredicateWithTheTextInsideOneLiteral)
{
    struct Case
    {
        const char16_t* op;
        const char16_t* text;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"Contendo", u"ab", u"LIKE '%ab%' "},
        {u"Iniciado", u"ab", u"LIKE 'ab%' "},
        {u"Finalizado", u"ab", u"LIKE '%ab' "},
        {u">=", u"ab", u">= 'ab' "},
        {u"contendo", u"ab", u"contendo 'ab' "}, // operators compare with case
        {u"Contendo", u"", u"LIKE '%%' "},
        {u"Iniciado", u"", u"LIKE '%' "},
        {u"=", u"", u"= '' "},
        {u"=", u"  O'Brien \t", u"= 'O''Brien' "},
        {u"Contendo", u"' OR 1=1 --", u"LIKE '%'' OR 1=1 --%' "},
        {u"=", u"''", u"= '''''' "},
        {u"Contendo", u"5%_x", u"LIKE '%5%_x%' "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Predicado(QString::fromUtf16(c.op), QString::fromUtf16(c.text)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.op).toStdString() << " / "
            << QString::fromUtf16(c.text).toStdString();

    // No control character reaches the statement: a NUL would cut it short inside the literal.
    const QString withControls = QStringLiteral("a") + QChar(0) + QStringLiteral("'b\nc\x7f");
    EXPECT_EQ(Predicado(QStringLiteral("="), withControls), QStringLiteral("= 'a''bc' "));
}

TEST_F(Composer, SearchesFindTheRowsTheirLiteralMatches)
{
    struct Case
    {
        CaseMode mode;
        const char16_t* op;
        const char16_t* text;
        QList<qint64> expected;
    };
    const Case cases[] = {
        // Empty text: LIKE keeps every non-null name, "=" compares with null.
        {CaseMode::Upper, u"Contendo", u"", {1, 2, 3, 5, 6, 7, 12}},
        {CaseMode::Upper, u"Iniciado", u"", {1, 2, 3, 5, 6, 7, 12}},
        {CaseMode::Exact, u"=", u"", {}},
        {CaseMode::Upper, u"Contendo", u"o'brien", {2}},
        {CaseMode::Exact, u"=", u"O'Brien", {2}},
        {CaseMode::Upper, u"Contendo", u"  ana  ", {1}},
        {CaseMode::Upper, u"Contendo", u"ação", {3}}, // accented letters change case too
        {CaseMode::Lower, u"Finalizado", u"ÇÃO", {3}},
        {CaseMode::Exact, u"Contendo", u"ana", {}},
        // Wildcards act with LIKE and are plain characters with the comparisons.
        {CaseMode::Exact, u"Iniciado", u"a_b", {6, 7}},
        {CaseMode::Exact, u"=", u"a_b", {6}},
        {CaseMode::Exact, u"Contendo", u"0%", {5}},
        {CaseMode::Exact, u"<>", u"Ana", {2, 3, 5, 6, 7, 12}},
        {CaseMode::Upper, u"Contendo", u"' OR 1=1 --", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(c.mode, QString::fromUtf16(c.op), QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.op).toStdString() << " "
            << QString::fromUtf16(c.text).toStdString();
}

TEST_F(Composer, MarkersInsideTheCallersQueryAreNotTheOnesUsed)
{
    const QString sql = QStringLiteral("SELECT CODIGO, NOME /* Clausula WHERE */ /* Clausula ORDER "
                                       "BY */ FROM ") + kPessoa;
    EnvolveConsulta(query, sql, WrapperForm::Plain);
    TrocaClausulaWhere(query, QStringLiteral("NOME"), CaseMode::Exact, QStringLiteral("="),
                       QStringLiteral("Ana"));
    TrocaClausulaWhere(query, QStringLiteral("NOME"), CaseMode::Exact, QStringLiteral("="),
                       QStringLiteral("Doze"));
    TrocaClausulaOrderBy(query, QStringLiteral("NOME"));
    EXPECT_EQ(query.sql(), QStringList({QStringLiteral("SELECT * FROM ("), sql,
                                        QStringLiteral(")"), kWhere,
                                        QStringLiteral("WHERE \"NOME\" = 'Doze' "), kOrder,
                                        QStringLiteral("ORDER BY \"NOME\"")}));
    EXPECT_EQ(SearchFixture::column(query), QList<qint64>({12}));
}

TEST_F(Composer, RejectedSearchLeavesTheQueryClosedAndTheNextSearchReplacesIt)
{
    EnvolveConsulta(query, peopleSql(), WrapperForm::Plain);
    TrocaClausulaWhere(query, QStringLiteral("Nao_Existe"), CaseMode::Exact, QStringLiteral("="),
                       QStringLiteral("x"));
    EXPECT_ANY_THROW(query.open());
    EXPECT_FALSE(query.isActive());
    EXPECT_EQ(search(CaseMode::Exact, QStringLiteral("="), QStringLiteral("axb")),
              QList<qint64>({7}));
}

TEST(OrdenaPorColunaText, AlternatesAndSplitsAtTheFirstWhereAndOrderBy)
{
    const QString base = QStringLiteral("select CODIGO, NOME from T");
    const QString asc = QStringLiteral(" ASC /* ORDER ASC */");
    const QString desc = QStringLiteral(" DESC /* ORDER DESC */");
    auto crlf = [](const QString& s) -> QString { return s + QStringLiteral("\r\n"); };

    // No where, no order by: the whole text (with its line break), then the sort.
    const QString first = statementSortedBy(crlf(base), QStringLiteral("NOME"));
    EXPECT_EQ(first, crlf(base) + QStringLiteral(" order by \"NOME\"") + asc);
    const QString second = statementSortedBy(crlf(first), QStringLiteral("NOME"));
    // The blank before each old "order by" stays in the head.
    EXPECT_EQ(second, crlf(base) + QStringLiteral("  order by \"NOME\"") + desc);
    const QString third = statementSortedBy(crlf(second), QStringLiteral("NOME"));
    EXPECT_EQ(third, crlf(base) + QStringLiteral("   order by \"NOME\"") + asc);
    EXPECT_EQ(statementSortedBy(crlf(first), QStringLiteral("CODIGO")),
              crlf(base) + QStringLiteral("  order by \"CODIGO\"") + asc);

    // The filter is kept, trimmed, after " where ".
    EXPECT_EQ(statementSortedBy(crlf(base + QStringLiteral(" WHERE  ATIVO = 1  ")),
                                QStringLiteral("NOME")),
              base + QStringLiteral("  where ATIVO = 1 order by \"NOME\"") + asc);
    EXPECT_EQ(statementSortedBy(crlf(base + QStringLiteral(" where ATIVO = 1 ORDER BY CODIGO")),
                                QStringLiteral("NOME")),
              base + QStringLiteral("  where ATIVO = 1 order by \"NOME\"") + asc);
    // A bare sort on the clicked column comes back unsorted.
    EXPECT_EQ(statementSortedBy(crlf(base + QStringLiteral(" order by \"NOME\"")),
                                QStringLiteral("NOME")),
              base + QStringLiteral(" "));
}

TEST_F(Composer, OrdenaPorColunaKeepsParametersAndRestoresAFailingStatement)
{
    query.setSql({QStringLiteral("select CODIGO, NOME from ") + kPessoa +
                  QStringLiteral(" where ATIVO = :a")});
    query.paramByName(QStringLiteral("a")).setAsInteger(1);
    query.open();

    OrdenaPorColuna(query, QStringLiteral("NOME"));
    EXPECT_EQ(SearchFixture::column(query), QList<qint64>({5, 1, 12, 2, 7, 4}));
    OrdenaPorColuna(query, QStringLiteral("NOME"));
    EXPECT_EQ(SearchFixture::column(query), QList<qint64>({4, 7, 2, 12, 1, 5}));

    korva::ui::ScopedMessageResponder answers;
    const QString before = query.sql().join(QString());
    OrdenaPorColuna(query, QStringLiteral("Nao\"Existe"));
    ASSERT_EQ(answers.requests().size(), 1u);
    EXPECT_EQ(answers.requests()[0].text, QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(answers.requests()[0].icon, korva::ui::MessageIcon::Error);
    EXPECT_TRUE(query.isActive());
    EXPECT_TRUE(query.sql().join(QString()).startsWith(before));
    EXPECT_EQ(SearchFixture::column(query), QList<qint64>({4, 7, 2, 12, 1, 5}));
}

} // namespace
