// korva-bench query [--scale N] [--runs R] [--backend sqlite|postgres] [--server CONNINFO]: the
// balance sheet query on a synthetic company group.
// One run of this program generates one database of scale N (init-db --scale N), then measures
// on it: the report query's time through the module's database layer (median of R runs), a scan
// bound (the time the same server takes to sum one column once over every table the statement
// reads, directly or through its server functions), and peak memory. The last line is
// "ratio R": query time over scan bound. The new file is flushed to disk before any timing, and
// query and scan runs alternate, so the system's write-back of a hundred megabytes just written
// (or any other passing load) falls on both figures alike instead of on the query alone.
// With --backend postgres the same database is made in a new database of the PostgreSQL cluster
// (dropped at the end) and measured the same way; the SQLite query's median of the same scale
// is printed beside it, so both backends are compared on one machine in one run. Peak memory is
// this process's: the PostgreSQL server's own processes are not counted.
#include "commands.h"

#include "balance_sheet_query.h"
#include "db/database.h"
#include "korva/dbi.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace korva::bench {
namespace {

// Every table the statement or its server functions read, with one numeric column to sum.
const char* const kScannedTables[][2] = {
    {"KORVA_FIN.CONTA_CORRENTE", "SALDO_INICIAL"},
    {"KORVA_FIN.AGENCIA", "CODIGO_BANCO"},
    {"KORVA_FIN.BANCO", "CODIGO_BANCO"},
    {"KORVA_FIN.TIPO_CONTA_CORRENTE", "ID_TIPO_CONTA"},
    {"KORVA_FIN.SALDO_CONTA", "VALOR_CREDITO"},
    {"KORVA_FIN.TITULO_RECEBER", "VALOR"},
    {"KORVA_FIN.RECEBIMENTO_TITULO", "VALOR"},
    {"KORVA_FIN.ESPECIE_COBRANCA", "ID_ESPECIE_COBRANCA"},
    {"KORVA_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO"},
    {"KORVA_FIN.CLIENTE", "CODIGO_CLIENTE"},
    {"KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER", "SEQUENCIAL_NOTA_SAIDA"},
    {"KORVA_FIN.TITULO_PAGAR", "VALOR"},
    {"KORVA_FIN.TRANSACAO_TITULO_PAGAR", "VALOR"},
    {"KORVA_FIN.CUSTO_TITULO_PAGAR", "VALOR"},
    {"KORVA_FIN.ADIANTAMENTO_FORNECEDOR", "VALOR_ADIANTAMENTO"},
    {"KORVA_FIN.ADIANTAMENTO_RESARCIMENTO", "SEQUENCIAL_TITULO_RECEBER"},
    {"KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO", "VALOR_PAGO"},
    {"KORVA_FIN.HISTORICO_OCORRENCIA", "ID_OCORRENCIA_PAGAR"},
    {"KORVA_FIN.PARAMETROS", "OCORRENCIA_ADIANTAMENTO"},
    {"KORVA_FIN.INDICE_VALOR", "VALOR"},
    {"KORVA_FIN.CREDITO_INDEFINIDO", "VALOR"},
    {"KORVA_FIN.CREDITO_IDENTIFICADO", "ID_RECEBIMENTO_TITULO"},
    {"KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO", "SEQUENCIAL_MOVIMENTO_BANCARIO"},
    {"KORVA_FIN.MOVIMENTO_BANCARIO", "VALOR"},
    {"KORVA_FIN.MOVIMENTO_CHEQUE_PRE", "VALOR_LIQUIDO"},
    {"KORVA_FIS.CONTA_CONTABIL", "CONTA"},
    {"KORVA_FIS.EMPRESA", "CODIGO_EMPRESA"},
    {"KORVA_GER.GRUPO_EMPENHO", "CODIGO_GRUPO_EMPENHO"},
    {"KORVA_GER.EMPENHO", "CODIGO_CONTA_CONTABIL"},
    {"KORVA_MAT.ALMOXARIFADO", "CODIGO_EMPRESA"},
    {"KORVA_MAT.ESTOQUE", "CODIGO_MATERIAL"},
    {"KORVA_MAT.MATERIAL", "APLICACAO_DIRETA"},
    {"KORVA_MAT.FAMILIA", "CODIGO_FAMILIA"},
    {"KORVA_MAT.GRUPO", "CODIGO_GRUPO"},
    {"KORVA_MAT.MOVIMENTO_ESTOQUE", "QUANTIDADE"},
    {"KORVA_MAT.CUSTO_MATERIAL", "CUSTO_MEDIO"},
    {"KORVA_MAT.FORNECEDOR", "CODIGO_FORNECEDOR"},
    {"KORVA_MAT.NOTA_ENTRADA", "VALOR_TOTAL"},
    {"KORVA_MAT.VENCIMENTOS_NOTA", "VALOR_PAGO"},
    {"KORVA_MAT.NOTA_DEVOLUCAO", "SEQUENCIAL_NOTA_SAIDA"},
    {"KORVA_VEN.PRODUTO", "CODIGO_MATERIAL"},
    {"KORVA_VEN.BOLETIM_OCORRENCIA_DEV", "CODIGO_CLIENTE"},
    {"KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM", "VALOR"},
    {"KORVA_VEN.BOLETIM_OCORRENCIA_DEV_USO", "VALOR"},
    {"KORVA_VEN.ADIANTAMENTO_VIAGEM", "ID_ADIANTAMENTO_FORNECEDOR"},
    {"KORVA.CONFIG_KORVA", "MOEDA_NACIONAL"},
    {"KORVA.CLAUSULA_IN", "NUMERO"},
};

// Seconds to sum the column over the whole table, through the server's front end.
double scanSeconds(korva_db* db, const char* table, const char* column)
{
    const std::string sql = std::string("select sum(") + column + ") from " + table;
    QElapsedTimer timer;
    timer.start();
    korva_stmt* st = nullptr;
    if (korva_prepare(db, sql.c_str(), &st) != KORVA_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), korva_errmsg(db));
        return 0;
    }
    while (korva_step(st) == KORVA_ROW) {
    }
    korva_finalize(st);
    return timer.nsecsElapsed() / 1e9;
}

double scanBoundSeconds(korva_db* db)
{
    double total = 0;
    for (const auto& t : kScannedTables)
        total += scanSeconds(db, t[0], t[1]);
    return total;
}

struct Figures
{
    qsizetype lines = 0;
    double query = 0, scan = 0;
};

// Median query and scan times of runs alternating on db; throws what the module throws.
Figures measure(korva_db* db, int runs)
{
    QElapsedTimer timer;
    const balance_sheet::BalanceSheetParameters p = generatedRunParameters();
    std::vector<double> queryTimes, scanTimes;
    Figures f;
    korva::db::Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(db);
    for (int i = 0; i < runs; ++i) {
        timer.start();
        f.lines = balance_sheet::runBalanceSheetQuery(p).rows.size();
        queryTimes.push_back(timer.nsecsElapsed() / 1e9);
        scanTimes.push_back(scanBoundSeconds(db));
    }
    database.close();
    f.query = median(queryTimes);
    f.scan = median(scanTimes);
    return f;
}

// One statement on the cluster's maintenance database; false after saying why.
bool clusterCommand(const std::string& cluster, const std::string& sql)
{
    PGconn* c = PQconnectdb(cluster.c_str());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    if (!ok)
        std::fprintf(stderr, "korva-bench query: the PostgreSQL cluster refused: %s",
                     PQerrorMessage(c));
    PQfinish(c);
    return ok;
}

// A database of the cluster for one run, dropped with the object.
class BenchDatabase
{
public:
    explicit BenchDatabase(std::string cluster) : m_cluster(std::move(cluster))
    {
        m_name = "korva_bench_" + std::to_string(::getpid());
        m_ok = clusterCommand(m_cluster, "CREATE DATABASE " + m_name +
                                             " TEMPLATE template0 ENCODING 'UTF8'");
    }
    ~BenchDatabase()
    {
        if (m_ok)
            clusterCommand(m_cluster, "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    }
    bool ok() const { return m_ok; }
    std::string serverName() const { return m_cluster + " dbname=" + m_name; }

private:
    std::string m_cluster, m_name;
    bool m_ok = false;
};

korva_db* openPostgresDatabase(const std::string& server, int scale)
{
    char err[1024] = "";
    QElapsedTimer timer;
    timer.start();
    if (korva_create_database(server.c_str(), 2, scale, err, sizeof err) != KORVA_OK) {
        std::fprintf(stderr, "%s\n", err);
        return nullptr;
    }
    std::printf("generation on PostgreSQL   %.2f s\n", timer.nsecsElapsed() / 1e9);
    korva_db* db = nullptr;
    if (korva_open(server.c_str(), "KORVA", &db) != KORVA_OK) {
        std::fprintf(stderr, "%s\n", korva_errmsg(db));
        korva_close(db);
        return nullptr;
    }
    return db;
}

void printFigures(const Figures& f, int runs, qsizetype tables)
{
    std::printf("balance sheet lines        %lld\n", static_cast<long long>(f.lines));
    std::printf("query (median of %d)        %.3f s\n", runs, f.query);
    std::printf("scan bound (%d tables)     %.3f s\n", int(tables), f.scan);
}

int runPostgres(int scale, int runs, std::string cluster)
{
    if (cluster.empty()) {
        std::fprintf(stderr, "korva-bench query: --backend postgres needs --server CONNINFO or "
                             "KORVA_TEST_PG (scripts/pg-cluster.sh start DIR prints one)\n");
        return 2;
    }
    QTemporaryDir dir;
    korva_db* lite = openGeneratedDatabase(dir, scale);
    if (!lite)
        return 1;
    BenchDatabase pg(cluster);
    korva_db* db = pg.ok() ? openPostgresDatabase(pg.serverName(), scale) : nullptr;
    if (!db) {
        korva_close(lite);
        return 1;
    }
    int status = 0;
    try {
        const Figures sqlite = measure(lite, runs);
        korva_close(lite);
        lite = nullptr;
        const Figures f = measure(db, runs);
        if (f.lines != sqlite.lines)
            std::fprintf(stderr, "korva-bench query: %lld lines on PostgreSQL, %lld on SQLite\n",
                         static_cast<long long>(f.lines), static_cast<long long>(sqlite.lines));
        printFigures(f, runs, qsizetype(std::size(kScannedTables)));
        std::printf("SQLite query (median)      %.3f s\n", sqlite.query);
        std::printf("peak memory                %.1f MB\n", peakMemoryBytes() / (1024.0 * 1024.0));
        std::printf("ratio %.2f\n", f.query / f.scan);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    korva_close(lite);
    korva_close(db);
    return status;
}

} // namespace

int runQuery(const QStringList& arguments)
{
    const int scale = option(arguments, QStringLiteral("--scale"), QStringLiteral("1")).toInt();
    const int runs = option(arguments, QStringLiteral("--runs"), QStringLiteral("5")).toInt();
    const QString backend = option(arguments, QStringLiteral("--backend"), QStringLiteral("sqlite"));
    if (scale < 1 || runs < 1) {
        std::fprintf(stderr,
                     "korva-bench query: --scale and --runs need whole numbers of at least 1\n");
        return 2;
    }
    if (backend == QLatin1String("postgres")) {
        const char* env = std::getenv("KORVA_TEST_PG");
        return runPostgres(scale, runs,
                           option(arguments, QStringLiteral("--server"),
                                  QString::fromUtf8(env ? env : ""))
                               .toStdString());
    }
    if (backend != QLatin1String("sqlite")) {
        std::fprintf(stderr, "korva-bench query: --backend is sqlite or postgres\n");
        return 2;
    }
    QTemporaryDir dir;
    korva_db* db = openGeneratedDatabase(dir, scale);
    if (!db)
        return 1;
    int status = 0;
    try {
        const Figures f = measure(db, runs);
        printFigures(f, runs, qsizetype(std::size(kScannedTables)));
        std::printf("peak memory                %.1f MB\n", peakMemoryBytes() / (1024.0 * 1024.0));
        std::printf("ratio %.2f\n", f.query / f.scan);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    korva_close(db);
    return status;
}

} // namespace korva::bench
