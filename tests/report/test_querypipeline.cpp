// The pipeline over a query of the database layer, against the embedded server: a report laid
// out from the query's rows in delivered order, date-time columns formatted as dates.
#include "fixtures.h"
#include "pdfreadback.h"
#include "testdatabase.h"

#include "db/database.h"
#include "db/databaseregistry.h"
#include "db/query.h"
#include "report/itemfactory.h"
#include "report/querypipeline.h"
#include "report/report.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace korva::report;
using namespace Qt::StringLiterals;

namespace {

TEST(QueryPipeline, ReportsTheRowsOfAnOpenQuery)
{
    korva::test::TestDatabase db(0);
    korva::db::DatabaseRegistry registry;
    korva::db::Database database(u"Data_Base"_s, nullptr, &registry);
    database.adoptHandle(db.connect());
    korva::db::Query query(u"Data_Base"_s, nullptr, &registry);
    const QString row =
        u"select %1 CODIGO_GRANDE_GRUPO, '%2' DESCRICAO_GRANDE_GRUPO, %3 CODIGO_GRUPO, '%4' "
        u"DESCRICAO_GRUPO, "
        "null CODIGO_SUBGRUPO, '%5' DESCRICAO_SUBGRUPO, null DETALHES_1, %6 SALDO, %7 "
        "SALDO_COMPUTADO, %8 ROWCONTROL_COUNT, %9 ROWCONTROL_NUM, "
        "to_date('13/12/2024','dd/mm/yyyy') DATA from dual"_s;
    query.setSql({row.arg(1)
                      .arg(u"ATIVO"_s)
                      .arg(10)
                      .arg(u"CAIXA"_s)
                      .arg(u"Caixa geral"_s)
                      .arg(1000.5)
                      .arg(1000.5)
                      .arg(2)
                      .arg(1),
                  u"union all"_s,
                  row.arg(1)
                      .arg(u"ATIVO"_s)
                      .arg(10)
                      .arg(u"CAIXA"_s)
                      .arg(u"Caixa filial"_s)
                      .arg(234)
                      .arg(234)
                      .arg(2)
                      .arg(2),
                  u"union all"_s,
                  row.arg(2)
                      .arg(u"PASSIVO"_s)
                      .arg(30)
                      .arg(u"FORNECEDORES"_s)
                      .arg(u"Fornecedor"_s)
                      .arg(500)
                      .arg(-500)
                      .arg(1)
                      .arg(1)});

    ReportTemplate layout = fixture::balanceSheet();
    layout.detail.add(makeField(u"fdDate"_s, u"data"_s, {113.242, 0, 23.813, 3.704}, arial(7)));
    QueryPipeline pipeline(&query);
    Report report(std::move(layout));
    report.setPipeline(&pipeline);
    report.setLocale(NumberLocale::brazilian());

    // Not opened: the pipeline reads as empty and the report still has its one page.
    report.generate();
    EXPECT_EQ(report.pages().pageCount(), 1);
    EXPECT_TRUE(report.pages().find(u"CAIXA"_s).empty());

    query.open();
    const QString file = fixture::tempPdfPath(u"query.pdf"_s);
    QFile::remove(file);
    report.setDeviceType(u"PDFFile"_s);
    report.setTextFileName(file);
    ASSERT_TRUE(report.print()) << report.errorString().toStdString();
    const auto words = readWords(file);
    EXPECT_EQ(lineOf(words, wordsNamed(words, u"geral"_s).front()),
              u"CAIXA Caixa geral 13/12/2024 1.000,50"_s);
    EXPECT_EQ(lineOf(words, wordsNamed(words, u"filial"_s).front()),
              u"Caixa filial 13/12/2024 234,00 1.234,50"_s);
    EXPECT_EQ(lineOf(words, wordsNamed(words, u"Fornecedor"_s).front()),
              u"FORNECEDORES Fornecedor 13/12/2024 500,00 500,00"_s);
    EXPECT_EQ(lineOf(words, wordsNamed(words, u"RESULTADO"_s).front()),
              u"RESULTADO DO BALANÇO 734,50"_s);
}

} // namespace
