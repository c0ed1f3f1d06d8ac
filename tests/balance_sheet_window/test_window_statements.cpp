// The window's own statements on the demo database: the two company lookups and the warehouse
// search, which must leave out the warehouses already listed, the inactive ones, those of another
// company than the chosen one and those of companies the user may not see.
#include "balance_sheet_window_sql.h"
#include "window_fixture.h"

#include "db/query.h"
#include "databasealias.h"
#include "serverroutines.h"

using namespace Qt::StringLiterals;

namespace korva::test {
namespace {

using StatementTest = WindowFixture;

QStringList column(const QStringList& sql, int col)
{
    db::Query q(session::aliasDataBase());
    q.setSql(sql);
    q.open();
    QStringList values;
    for (int row = 0; row < q.recordCount(); ++row)
        values << q.value(row, col).toString();
    return values;
}

TEST_F(StatementTest, CompanyLookupsCodeTheNamesAndPutTodasFirst)
{
    open();
    EXPECT_EQ(column(balance_sheet::qEmpresaSql(), 1),
              (QStringList{QStringLiteral("( 01) Korva Comércio e Indústria Ltda."),
                           QStringLiteral("( 02) Irmãos Áurea Distribuição S/A"),
                           QStringLiteral("( 03) São João Serviços Ltda.")}));
    EXPECT_EQ(column(balance_sheet::qEmpresaSql(), 2).first(),
              QStringLiteral("Korva Comércio e Indústria Ltda."));
    const QStringList local = column(balance_sheet::qEmpresaLocalSql(), 1);
    ASSERT_EQ(local.size(), 4);
    EXPECT_EQ(local.first(), QStringLiteral(" <Todas>"));
    EXPECT_EQ(column(balance_sheet::qEmpresaLocalSql(), 0).first(), QStringLiteral("0"));
}

TEST_F(StatementTest, CompanyLookupShowsOnlyPermittedCompanies)
{
    open("DEMO");
    EXPECT_EQ(column(balance_sheet::qEmpresaLocalSql(), 0),
              (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
}

TEST_F(StatementTest, WarehouseSearchLeavesOutListedInactiveAndForeignWarehouses)
{
    struct Case
    {
        const char* name;
        const char* user;
        QVariant company;
        QList<int> listed;
        QStringList codes;
    } cases[] = {
        {"company 1, nothing listed", "KORVA", 1, {}, {u"1"_s, u"4"_s, u"8"_s}},
        {"company 1, 4 listed", "KORVA", 1, {4}, {u"1"_s, u"8"_s}},
        {"all companies, 1 and 8 listed", "KORVA", 0, {1, 8}, {u"4"_s, u"12"_s, u"21"_s}},
        {"no company chosen", "KORVA", QVariant(), {4}, {u"1"_s, u"8"_s, u"12"_s, u"21"_s}},
        {"user of company 1 only", "DEMO", 0, {}, {u"1"_s, u"4"_s, u"8"_s}},
        {"company 2", "KORVA", 2, {}, {u"12"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (w)
            delete w.data();
        m_database.reset();
        open(c.user);
        LimpaClausulaIn(1);
        for (int code : c.listed)
            InsereClausulaIn(1, code);
        EXPECT_EQ(column({balance_sheet::pesquisaAlmoxarifadoSql(c.company)}, 0), c.codes);
    }
}

TEST_F(StatementTest, WarehouseSearchNamesItsColumns)
{
    open();
    db::Query q(session::aliasDataBase());
    q.setSql({balance_sheet::pesquisaAlmoxarifadoSql(1)});
    q.open();
    EXPECT_EQ(q.fieldNames(), (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")}));
    EXPECT_EQ(balance_sheet::pesquisaAlmoxarifadoSql(1).count(QStringLiteral(" and  codigo_empresa = 1")), 1);
    EXPECT_FALSE(balance_sheet::pesquisaAlmoxarifadoSql(0).contains(QStringLiteral("codigo_empresa =")));
}

} // namespace
} // namespace korva::test
