// The branch rules over the demo data: a table of parameter sets, each with the lines it must
// change; the always-present lines of an empty period; the numbering columns; the six binds;
// and the errors that end a run (a division by zero, an occurrence whose complement is no date).
#include "query_fixture.h"

#include "db/databaseerror.h"

#include <korva/dbi.h>

#include <QSet>

#include <functional>

using korva::balance_sheet::BalanceSheetParameters;
using korva::test::QueryFixture;
using korva::test::saldoOf;

namespace {

struct Line
{
    const char* origem;
    const char* subgrupo;
    const char* detalhes1;
    const char* saldo; // "" for a NULL amount, "absent" for no such line
};

struct ParameterCase
{
    const char* name;
    std::function<void(BalanceSheetParameters&)> change;
    std::vector<Line> lines;
};

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

const std::vector<ParameterCase>& parameterCases()
{
    static const std::vector<ParameterCase> cases = {
        {"local company 1 narrows only the title branches",
         [](BalanceSheetParameters& p) { p.codigoEmpresaLocal = 1; },
         {{"F", "1", "", "600"},
          {"F", "2", "", "3000"},
          {"D", "1101", "", "4000"},
          {"D", "1102", "", "75"},
          {"DC", "9999", "", "-640"},
          {"M", "57", "", "489.99"},
          {"B", "1", "12345-6", "6800.5"},
          {"E", "4", "", "1075.83"},
          {"DV", "9999", "", "-550"},
          {"AF", "1", "", "4100"},
          {"AC", "1", "", "900"},
          {"CI", "2", "", "1480"},
          {"T", "2101", "", "400"}}},
        {"hiding zero balances drops only the zero bank account",
         [](BalanceSheetParameters& p) { p.ocultarSaldoZero = true; },
         {{"B", "1", "99887-1", "absent"},
          {"B", "1", "12345-6", "6800.5"},
          {"DC", "9999", "", "-940"}}},
        {"all companies bring company 2 and its staged warehouse",
         [](BalanceSheetParameters& p) {
             p.codigoEmpresa = 0;
             p.almoxarifados = {4, 8, 12};
         },
         {{"E", "12", "", "440"},
          {"B", "341", "33333-3", "5070"},
          {"F", "1", "", "1550"},
          {"D", "1101", "", "5200"},
          {"DC", "9999", "", "-1770"},
          {"M", "57", "", "1639.99"},
          {"AF", "1", "", "4322"},
          {"AC", "1", "", "1400"},
          {"CI", "2", "", "1924"},
          {"DV", "9999", "", "-550"}}},
        {"a chosen company hides a staged warehouse of another company",
         [](BalanceSheetParameters& p) {
             p.almoxarifados = {4, 8, 12};
         },
         {{"E", "12", "", "absent"}, {"E", "4", "", "1075.83"}}},
        {"sales returns ignore the company",
         [](BalanceSheetParameters& p) { p.codigoEmpresa = 2; },
         {{"DV", "9999", "", "-550"},
          {"E", "4", "", "absent"},
          {"F", "1", "", "700"},
          {"B", "1", "12345-6", "absent"}}},
        {"a title settled on the base date is no longer open, offsets on it count",
         [](BalanceSheetParameters& p) { p.dataBase = d(2025, 7, 20); },
         {{"F", "2", "", "absent"},
          {"F", "1", "", "850"},
          {"AF", "1", "", "3500"},
          {"M", "57", "", "589.99"}}},
        {"the issue window includes its first day",
         [](BalanceSheetParameters& p) { p.dataFinal = p.dataInicial; },
         {{"F", "2", "", "3000"}, {"F", "1", "", "absent"}}},
        {"the issue window includes its last day",
         [](BalanceSheetParameters& p) { p.dataInicial = p.dataFinal; },
         {{"F", "1", "", "250"}, {"F", "2", "", "absent"}}},
        {"a type V credit returned on the base date is fully identified",
         [](BalanceSheetParameters& p) { p.dataBase = d(2025, 6, 20); },
         {{"CI", "2", "", "1480"}, {"AC", "1", "", "900"}}},
        {"a period without documents keeps the fixed lines",
         [](BalanceSheetParameters& p) {
             p.dataInicial = d(2030, 1, 1);
             p.dataFinal = d(2030, 12, 31);
             p.dataBase = d(2030, 12, 31);
         },
         {{"DV", "9999", "", ""},
          {"DC", "9999", "", "0"},
          {"AF", "1", "", ""},
          {"AC", "1", "", ""},
          {"CI", "2", "", ""},
          {"F", "1", "", "absent"},
          {"E", "4", "", "12022.5"},
          {"E", "8", "", "1980"},
          {"B", "1", "12345-6", "7799.5"}}},
    };
    return cases;
}

} // namespace

TEST_F(QueryFixture, ParameterSetsChangeTheLinesTheirRulesName)
{
    for (const ParameterCase& c : parameterCases()) {
        SCOPED_TRACE(c.name);
        BalanceSheetParameters p = demoParameters();
        c.change(p);
        const auto rows = run(p);
        for (const Line& l : c.lines)
            EXPECT_EQ(saldoOf(rows, QString::fromUtf8(l.origem), QString::fromUtf8(l.subgrupo),
                              QString::fromUtf8(l.detalhes1))
                          .toStdString(),
                      l.saldo)
                << l.origem << " " << l.subgrupo << " " << l.detalhes1;
    }
}

TEST_F(QueryFixture, EveryGroupHasExactlyOneLastNumberedRow)
{
    for (double company : {0.0, 1.0}) {
        BalanceSheetParameters p = demoParameters();
        p.codigoEmpresa = company;
        p.almoxarifados = {4, 8, 12};
        const auto rows = run(p);
        const int grupo = int(rows.columns.indexOf(QStringLiteral("CODIGO_GRUPO")));
        const int count = int(rows.columns.indexOf(QStringLiteral("ROWCONTROL_COUNT")));
        const int num = int(rows.columns.indexOf(QStringLiteral("ROWCONTROL_NUM")));
        QMap<QString, int> lastRows, sizes;
        QString previous;
        QSet<QString> closed;
        for (const QVariantList& row : rows.rows) {
            const QString g = row[grupo].isValid() ? row[grupo].toString() : QStringLiteral("none");
            // Groups arrive contiguous: one never reopens after another began.
            if (g != previous) {
                EXPECT_FALSE(closed.contains(g)) << g.toStdString();
                closed.insert(previous);
                previous = g;
            }
            ++sizes[g];
            if (row[num].toInt() == row[count].toInt())
                ++lastRows[g];
        }
        for (auto it = sizes.begin(); it != sizes.end(); ++it)
            EXPECT_EQ(lastRows.value(it.key()), 1) << it.key().toStdString();
    }
}

TEST_F(QueryFixture, StatementHasExactlyTheSixParameters)
{
    korva_stmt* st = nullptr;
    ASSERT_EQ(korva_prepare(m_host, korva::balance_sheet::qrRelatorioText().c_str(), &st), KORVA_OK)
        << korva_errmsg(m_host);
    QSet<QString> names;
    for (int i = 0; i < korva_bind_count(st); ++i)
        names.insert(QString::fromUtf8(korva_bind_name(st, i)).toLower());
    korva_finalize(st);
    EXPECT_EQ(names, (QSet<QString>{
                         QStringLiteral("codigo_empresa"), QStringLiteral("codigo_empresa_local"),
                         QStringLiteral("data_inicial"), QStringLiteral("data_final"),
                         QStringLiteral("data_base"), QStringLiteral("ocultar_saldo_zero")}));
}

TEST_F(QueryFixture, ServerErrorsEndTheRun)
{
    struct ErrorCase
    {
        const char* name;
        const char* fixture;
        const char* expected;
    };
    const ErrorCase cases[] = {
        {"payable title of value 0 with an allocation",
         "INSERT INTO KORVA_FIN.TITULO_PAGAR VALUES (499, 'P-499', 'M', 1, 1, 1, DATE "
         "'2025-06-15', NULL, 0, 1, "
         "NULL, 'A', NULL); INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR VALUES (99, 499, 57, 10)",
         "ORA-01476"},
        {"other payable of value 0 with an allocation",
         "INSERT INTO KORVA_FIN.TITULO_PAGAR VALUES (498, 'P-498', 'T', 1, 1, 1, DATE "
         "'2025-06-15', NULL, 0, 1, "
         "NULL, 'A', NULL); INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR VALUES (98, 498, 2101, 10)",
         "ORA-01476"},
        {"advance occurrence whose complement is no date",
         "INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA VALUES (9, 401, 50, DATE '2025-03-01', 'SEM "
         "DATA')",
         "ORA-0"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        m_host = m_db.connect();
        exec(QStringLiteral("SAVEPOINT antes"));
        for (const QString& sql : QString::fromUtf8(c.fixture).split(QStringLiteral("; ")))
            exec(sql);
        m_database.adoptHandle(m_host);
        try {
            run(demoParameters());
            ADD_FAILURE() << "the run did not fail";
        } catch (const korva::db::DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        m_database.close();
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT antes"));
        m_database.adoptHandle(m_host);
    }
}

TEST_F(QueryFixture, TitlesThatCancelOutKeepTheirCollectionTypeButNotTheirAccount)
{
    // Two titles of collection type 3 and two other receivables on account 58, each pair with
    // one overpaid title: open values -50 and +50.
    const char* const rows[] = {
        "INSERT INTO KORVA_FIN.TITULO_RECEBER VALUES (120, 'R-120', 'F', 1, 1, 1, 3, NULL, NULL, "
        "DATE '2025-05-01', "
        "NULL, 100, 1, NULL)",
        "INSERT INTO KORVA_FIN.TITULO_RECEBER VALUES (121, 'R-121', 'F', 1, 1, 1, 3, NULL, NULL, "
        "DATE '2025-05-02', "
        "NULL, 50, 1, NULL)",
        "INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO VALUES (120, 120, NULL, DATE '2025-05-10', 150, "
        "150)",
        "INSERT INTO KORVA_FIN.TITULO_RECEBER VALUES (220, 'D-220', 'D', 1, 1, 1, NULL, 1, 58, "
        "DATE '2025-05-01', "
        "NULL, 100, 1, NULL)",
        "INSERT INTO KORVA_FIN.TITULO_RECEBER VALUES (221, 'D-221', 'D', 1, 1, 1, NULL, 1, 58, "
        "DATE '2025-05-02', "
        "NULL, 50, 1, NULL)",
        "INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO VALUES (220, 220, NULL, DATE '2025-05-10', 150, "
        "150)",
    };
    for (const char* sql : rows)
        exec(QString::fromUtf8(sql));
    BalanceSheetParameters p = demoParameters();
    p.ocultarSaldoZero = true; // hides bank accounts only
    const auto result = run(p);
    EXPECT_EQ(saldoOf(result, QStringLiteral("F"), QStringLiteral("3")).toStdString(), "0");
    EXPECT_EQ(saldoOf(result, QStringLiteral("D"), QStringLiteral("58")).toStdString(), "absent");
    EXPECT_EQ(saldoOf(result, QStringLiteral("F"), QStringLiteral("1")).toStdString(), "850");
}
