// The composition of a line against the line itself: on the demo data line by line (also with
// zero balances hidden and for every company), what the documents of two lines are, their
// order across an account's commitments, how keys are read and refused, and what a composition
// read after the data changed says.
#include "balance_sheet_composition.h"
#include "query_fixture.h"

#include <korva/dbi.h>

#include <QDate>

using korva::Decimal;
using korva::test::QueryFixture;
namespace bs = korva::balance_sheet;

namespace korva::test {

// Every line of the run: its documents sum exactly to its amount, no warning, and a line whose
// amount is not zero lists at least one document. Returns how many lines were checked.
int expectEveryLineComposed(const bs::BalanceSheetParameters& parameters)
{
    const bs::BalanceSheetRows report = bs::runBalanceSheetQuery(parameters);
    const int saldo = int(report.columns.indexOf(QStringLiteral("SALDO")));
    int lines = 0;
    for (int i = 0; i < report.rows.size(); ++i) {
        const bs::ChaveDaLinha key = bs::chaveDaLinha(report, i);
        if (bs::linhasDaChave(report, key).size() != 1) {
            ADD_FAILURE() << "two lines share the key " << key.texto().toStdString();
            continue;
        }
        SCOPED_TRACE(key.texto().toStdString());
        const bs::ComposicaoDaLinha c = bs::composicaoDaLinha(parameters, report, key);
        const Decimal amount = bs::valorDecimal(report.rows[i][saldo]);
        EXPECT_EQ(c.soma.toString(), amount.toString());
        EXPECT_TRUE(c.aviso.isEmpty()) << c.aviso.toStdString();
        if (!amount.isZero()) {
            EXPECT_FALSE(c.rows.isEmpty());
        }
        EXPECT_EQ(c.columns.front(), QStringLiteral("DOCUMENTO"));
        EXPECT_EQ(c.columns.back(), QStringLiteral("CONTRIBUICAO"));
        ++lines;
    }
    return lines;
}

// The demo's runs on either backend: its company as the window opens it (21 lines), with zero
// balances hidden (the zero bank account goes, the rest still add up), and every company
// (company 2's account, warehouse, titles and credits join the lines).
void expectDemoRunsComposed(bs::BalanceSheetParameters p)
{
    EXPECT_EQ(expectEveryLineComposed(p), 21);
    p.ocultarSaldoZero = true;
    EXPECT_EQ(expectEveryLineComposed(p), 20);
    p.codigoEmpresa = 0;
    p.ocultarSaldoZero = false;
    p.almoxarifados = {4, 8, 12};
    EXPECT_GT(expectEveryLineComposed(p), 21);
}

} // namespace korva::test

namespace {

// The documents of a line as "DOCUMENTO CONTRIBUICAO" texts, in a stable order.
QStringList documents(const bs::ComposicaoDaLinha& c)
{
    QStringList out;
    for (const QVariantList& row : c.rows)
        out << QStringLiteral("%1 %2").arg(
            row.front().isValid() ? bs::plainNumber(row.front().toDouble()) : QString(),
            bs::plainNumber(row.back().toDouble()));
    out.sort();
    return out;
}

QStringList texts(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

bs::ChaveDaLinha key(const char* text)
{
    return *bs::lerChave(QString::fromUtf8(text));
}

} // namespace

TEST_F(QueryFixture, EveryDemoLineIsTheSumOfItsDocuments)
{
    korva::test::expectDemoRunsComposed(demoParameters());
    // A line whose documents cancel out: a customer advance of 100 identified by a receipt of
    // 1000 takes the other advances' 900 off; the line is 0 and still lists them all.
    exec(QStringLiteral("insert into korva_fin.movimento_bancario values "
                        "(9901, 1, date '2025-03-15', 100, 'DEP-9901')"));
    exec(QStringLiteral("insert into korva_fin.credito_indefinido (id_credito_indefinido, "
                        "sequencial_movimento_bancario, tipo, codigo_cliente, valor) "
                        "values (9901, 9901, 'A', 1, 100)"));
    exec(QStringLiteral("insert into korva_fin.recebimento_titulo (id_recebimento_titulo, "
                        "sequencial_movimento_bancario, data, valor, valor_liquido) "
                        "values (9901, 9901, date '2025-03-20', 1000, 1000)"));
    const auto p = demoParameters();
    EXPECT_EQ(korva::test::expectEveryLineComposed(p), 21);
    const bs::ComposicaoDaLinha zero = bs::composicaoDaLinha(p, key("AC:202:1:"));
    EXPECT_EQ(zero.saldo.toDouble(), 0);
    EXPECT_EQ(zero.rows.size(), 9);
}

TEST_F(QueryFixture, DemoLinesListTheDocumentsWorkedOutByHand)
{
    const auto p = demoParameters();
    // CARTEIRA: titles 101 (600 of 1000 open) and 102 (250); 105 to 108 stay out.
    EXPECT_EQ(documents(bs::composicaoDaLinha(p, key("F:102:1:"))), texts({"101 600", "102 250"}));
    // Supplier advances: each open advance with its value, and the offsets and refunds by the
    // base date (title 406's payment of 150, title 408's of 300, title 410's refund of 150);
    // the offset of 20/07 and the fully consumed advances are not there.
    EXPECT_EQ(documents(bs::composicaoDaLinha(p, key("AF:104:1:"))),
              texts({"401 1000", "404 -250", "404 600", "405 510", "406 -150", "406 1040",
                     "407 300", "408 -300", "408 800", "410 -150", "410 700"}));
    // Stock of warehouse 4: two product rows of PORCA, PARAFUSO, and the rounding to cents.
    const bs::ComposicaoDaLinha estoque = bs::composicaoDaLinha(p, key("E:103:4:"));
    EXPECT_EQ(documents(estoque), texts({" -0.001", "1 933.331", "2 71.25", "2 71.25"}));
    EXPECT_EQ(estoque.soma.toString(), "1075.83");
    // A bank account: the balance carried into 30/06 and that day's debit and credit.
    const bs::ComposicaoDaLinha banco = bs::composicaoDaLinha(p, key("B:101:1:12345-6"));
    EXPECT_EQ(documents(banco), texts({"1 -699.5", "1 7500"}));
    EXPECT_EQ(banco.rows.front()[1].toDate(), QDate(2025, 6, 30));
}

TEST_F(QueryFixture, AnAccountsPayablesComeInTitleOrderAcrossItsCommitments)
{
    // A second commitment on the account of IMPOSTOS (2101), read before that one, holds a
    // later title: the line still lists its titles in order.
    exec(QStringLiteral("insert into korva_ger.empenho (codigo_empenho, descricao, "
                        "codigo_grupo_empenho, codigo_conta_contabil) "
                        "values (2100, 'IMPOSTOS RETIDOS', 2, 4)"));
    exec(QStringLiteral("insert into korva_fin.titulo_pagar (sequencial_titulo_pagar, "
                        "numero_titulo, origem, codigo_empresa, codigo_empresa_local, "
                        "codigo_fornecedor, data_emissao, valor, codigo_indice, "
                        "situacao_aprovacao) "
                        "values (475, 'P-475', 'D', 1, 1, 1, date '2025-03-01', 60, 1, 'A')"));
    exec(QStringLiteral("insert into korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, "
                        "sequencial_titulo_pagar, codigo_empenho, valor) "
                        "values (18, 475, 2100, 60)"));
    const bs::ComposicaoDaLinha c = bs::composicaoDaLinha(demoParameters(), key("D:299:2101:"));
    QStringList titles;
    for (const QVariantList& row : c.rows)
        titles << bs::plainNumber(row.front().toDouble());
    EXPECT_EQ(titles.join(u' ').toStdString(), "471 475");
    EXPECT_TRUE(c.aviso.isEmpty()) << c.aviso.toStdString();
}

TEST_F(QueryFixture, LineKeysAreReadAsRowsPrintsThem)
{
    struct Case
    {
        const char* text;
        const char* read; // nullptr: refused
    };
    const Case cases[] = {
        {"B:101:1:12345-6", "B:101:1:12345-6"},
        {"T:299:2101:", "T:299:2101:"},
        {"D:299::", "D:299::"},
        {"B:101.0:001:12:3", "B:101:1:12:3"}, // numbers as printed; details keep their colons
        {"F:102:1", nullptr},                 // three fields
        {":102:1:", nullptr},                 // no origin
        {"F:cento:1:", nullptr},              // a group that is no number
        {"F:102: 1:", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString problem;
        const auto read = bs::lerChave(QString::fromUtf8(c.text), &problem);
        if (c.read) {
            ASSERT_TRUE(read.has_value()) << problem.toStdString();
            EXPECT_EQ(read->texto(), QString::fromUtf8(c.read));
        } else {
            EXPECT_FALSE(read.has_value());
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.text))) << problem.toStdString();
        }
    }
}

TEST_F(QueryFixture, AKeyThatNamesNoLineOrSeveralIsRefusedWithTheCandidates)
{
    const auto p = demoParameters();
    const bs::BalanceSheetRows report = bs::runBalanceSheetQuery(p);
    // Group and code alone: 2101 is an account of origins D and T; the D line has no account 9.
    try {
        bs::composicaoDaLinha(p, report, key("D:299:9:"));
        FAIL() << "an unknown line was composed";
    } catch (const bs::LinhaNaoIdentificada& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"D:299:9:"));
        QStringList offered;
        for (int line : e.candidatas())
            offered << bs::chaveDaLinha(report, line).texto();
        EXPECT_EQ(offered, texts({"D:299:2101:", "D:299:2102:", "D:299::"}));
    }
    // Two accounts of one bank, type and number are two lines with one key.
    exec(QStringLiteral(
        "insert into korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, "
        "codigo_empresa, id_tipo_conta, nome, numero_conta, digito, ativa, incide_fluxo, "
        "saldo_inicial) select 90, sequencial_agencia, codigo_empresa, id_tipo_conta, 'OUTRA', "
        "numero_conta, digito, ativa, incide_fluxo, 10 from korva_fin.conta_corrente "
        "where sequencial_conta_corrente = 1"));
    const bs::BalanceSheetRows twice = bs::runBalanceSheetQuery(p);
    try {
        bs::composicaoDaLinha(p, twice, key("B:101:1:12345-6"));
        FAIL() << "a key of two lines was composed";
    } catch (const bs::LinhaNaoIdentificada& e) {
        EXPECT_EQ(e.candidatas().size(), 2);
    }
}

TEST_F(QueryFixture, ACompositionReadAfterTheDataChangedSaysSo)
{
    const auto p = demoParameters();
    korva_db* other = m_db.connect();
    const auto receive = [&](int id, const char* value) {
        korva::test::TestDatabase::exec(
            other, QStringLiteral("insert into korva_fin.recebimento_titulo "
                                  "(id_recebimento_titulo, sequencial_titulo_receber, data, "
                                  "valor, valor_liquido) values (%1, 101, date '2025-07-01', "
                                  "%2, %2)")
                       .arg(id)
                       .arg(QString::fromLatin1(value)));
    };
    {
        // In one read, another session's receipts are seen neither by the report (which stages
        // its warehouses after the first of them) nor by the composition.
        bs::LeituraConsistente read;
        receive(9001, "100");
        const bs::BalanceSheetRows report = bs::runBalanceSheetQuery(p);
        receive(9003, "50");
        const bs::ComposicaoDaLinha c = bs::composicaoDaLinha(p, report, key("F:102:1:"));
        EXPECT_EQ(korva::test::saldoOf(report, QStringLiteral("F"), QStringLiteral("1")),
                  QStringLiteral("850"));
        EXPECT_EQ(c.soma.toString(), "850");
        EXPECT_TRUE(c.aviso.isEmpty()) << c.aviso.toStdString();
    }
    // Outside one, the line was printed before the receipt of 0.01: the sum is shown as it is
    // now, with the warning.
    const bs::BalanceSheetRows report = bs::runBalanceSheetQuery(p);
    receive(9002, "0.01");
    const bs::ComposicaoDaLinha c = bs::composicaoDaLinha(p, report, key("F:102:1:"));
    EXPECT_EQ(c.soma.toString(), "699.99");
    EXPECT_EQ(c.aviso, QStringLiteral("Os dados mudaram desde a execução do relatório: os "
                                      "documentos da linha somam 699.99 e a linha mostra 700."));
    // The composition that runs the report itself reads both at once.
    EXPECT_TRUE(bs::composicaoDaLinha(p, key("F:102:1:")).aviso.isEmpty());
}
