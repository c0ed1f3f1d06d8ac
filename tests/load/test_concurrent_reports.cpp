// Sixteen sessions run the balance sheet while four others settle titles and add new ones, on
// each backend. Every writer's transaction settles its open title in full and adds a new open
// title of the same value, so at every committed moment the balance sheet is the same: a report
// that differs from the one taken before the load saw a moment no transaction left (the
// statement and the server functions it calls on different snapshots, or half a transaction).
// At the end every write is in the database.
#include "balance_sheet_query.h"
#include "korva/dbi.h"
#include "pg_test_database.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kReaders = 16;
constexpr int kWriters = 4;
constexpr int kReportsPerReader = 3;
constexpr int kMaxWritesPerWriter = 400;
constexpr double kTitleValue = 1234.56;

double days(int y, int m, int d)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

struct Db
{
    korva_db* db = nullptr;
    ~Db() { korva_close(db); }
};

// Runs one statement with named numeric binds; "" or the server's error.
std::string exec(korva_db* db, const std::string& sql,
                 const std::vector<std::pair<std::string, double>>& binds = {})
{
    korva_stmt* st = nullptr;
    if (korva_prepare(db, sql.c_str(), &st) != KORVA_OK)
        return korva_errmsg(db);
    for (const auto& [name, value] : binds)
        korva_bind_double(st, name.c_str(), value);
    int rc;
    while ((rc = korva_step(st)) == KORVA_ROW) {
    }
    std::string error = rc == KORVA_DONE ? "" : korva_errmsg(db);
    korva_finalize(st);
    return error;
}

double scalar(korva_db* db, const std::string& sql)
{
    korva_stmt* st = nullptr;
    double v = -1;
    if (korva_prepare(db, sql.c_str(), &st) == KORVA_OK && korva_step(st) == KORVA_ROW)
        v = korva_column_double(st, 0);
    korva_finalize(st);
    return v;
}

// The demo run of docs/demo-data.md, every column of every row as text; "" on an error, which
// then is in *error.
std::string report(korva_db* db, std::string* error)
{
    if (std::string e = exec(db, "DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"); !e.empty())
        return *error = e, "";
    for (int w : {4, 8})
        if (std::string e = exec(db, "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :w)",
                                 {{"w", w}});
            !e.empty())
            return *error = e, "";
    korva_stmt* st = nullptr;
    if (korva_prepare(db, korva::balance_sheet::qrRelatorioText().c_str(), &st) != KORVA_OK)
        return *error = korva_errmsg(db), "";
    korva_bind_double(st, "CODIGO_EMPRESA", 1);
    korva_bind_double(st, "CODIGO_EMPRESA_LOCAL", 0);
    korva_bind_datetime(st, "DATA_INICIAL", days(2025, 1, 1));
    korva_bind_datetime(st, "DATA_FINAL", days(2025, 6, 30));
    korva_bind_datetime(st, "DATA_BASE", days(2025, 7, 15));
    korva_bind_int64(st, "OCULTAR_SALDO_ZERO", 0);
    std::string out;
    int rc;
    while ((rc = korva_step(st)) == KORVA_ROW) {
        for (int c = 0; c < korva_column_count(st); ++c) {
            const char* t = korva_column_text(st, c);
            out += t ? t : "<null>";
            out += '\t';
        }
        out += '\n';
    }
    if (rc != KORVA_DONE)
        *error = korva_errmsg(db);
    korva_finalize(st);
    return rc == KORVA_DONE ? out : "";
}

// A new open receivable title shaped as demo title 101 (company 1, carteira), so the report's
// "CLIENTES" line counts it.
std::string addTitle(korva_db* db, int title)
{
    return exec(db,
                "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                "ORIGEM, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
                "ID_ESPECIE_COBRANCA, SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPENHO, DATA_EMISSAO, "
                "DATA_BAIXA, VALOR, CODIGO_INDICE, VALOR_FECHAMENTO_CAMBIO) SELECT :t, 'L-' || "
                ":t, ORIGEM, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
                "ID_ESPECIE_COBRANCA, SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPENHO, DATA_EMISSAO, "
                "NULL, :v, CODIGO_INDICE, VALOR_FECHAMENTO_CAMBIO FROM KORVA_FIN.TITULO_RECEBER "
                "WHERE SEQUENCIAL_TITULO_RECEBER = 101",
                {{"t", title}, {"v", kTitleValue}});
}

// Settles `open` in full and adds `next` of the same value, in one block.
std::string settleAndReplace(korva_db* db, int open, int next)
{
    return exec(db,
                "BEGIN "
                "INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, "
                "SEQUENCIAL_TITULO_RECEBER, DATA, VALOR, VALOR_LIQUIDO) VALUES (:open, :open, "
                "DATE '2025-03-10', :v, :v); "
                "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                "ORIGEM, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
                "ID_ESPECIE_COBRANCA, SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPENHO, DATA_EMISSAO, "
                "DATA_BAIXA, VALOR, CODIGO_INDICE, VALOR_FECHAMENTO_CAMBIO) SELECT :next, 'L-' || "
                ":next, ORIGEM, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
                "ID_ESPECIE_COBRANCA, SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPENHO, DATA_EMISSAO, "
                "NULL, :v, CODIGO_INDICE, VALOR_FECHAMENTO_CAMBIO FROM KORVA_FIN.TITULO_RECEBER "
                "WHERE SEQUENCIAL_TITULO_RECEBER = 101; "
                "END;",
                {{"open", open}, {"next", next}, {"v", kTitleValue}});
}

int firstTitleOf(int writer)
{
    return 900000 + writer * 10000;
}

void runLoad(const std::string& server)
{
    Db setup;
    ASSERT_EQ(korva_open(server.c_str(), "KORVA", &setup.db), KORVA_OK)
        << korva_errmsg(setup.db);
    std::string error;
    const std::string before = report(setup.db, &error);
    for (int w = 0; w < kWriters; ++w)
        ASSERT_EQ(addTitle(setup.db, firstTitleOf(w)), "");
    const std::string expected = report(setup.db, &error);
    ASSERT_EQ(error, "");
    // The writers' titles are on the report: a moment without them would show.
    ASSERT_NE(before, expected);
    ASSERT_NE(expected.find("CLIENTES"), std::string::npos) << expected;

    std::atomic<int> readersLeft{kReaders};
    std::vector<std::string> readerErrors(kReaders), writerErrors(kWriters);
    std::vector<int> mismatches(kReaders, 0), writes(kWriters, 0);
    std::vector<std::thread> threads;
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&, r] {
            Db s;
            if (korva_open(server.c_str(), "KORVA", &s.db) != KORVA_OK) {
                readerErrors[r] = korva_errmsg(s.db);
            } else {
                for (int i = 0; i < kReportsPerReader && readerErrors[r].empty(); ++i)
                    if (report(s.db, &readerErrors[r]) != expected && readerErrors[r].empty())
                        ++mismatches[r];
            }
            --readersLeft;
        });
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            Db s;
            if (korva_open(server.c_str(), "KORVA", &s.db) != KORVA_OK) {
                writerErrors[w] = korva_errmsg(s.db);
                return;
            }
            int open = firstTitleOf(w);
            // Runs while any reader does, at least a few times, at most a bounded count.
            while ((readersLeft > 0 || writes[w] < 5) && writes[w] < kMaxWritesPerWriter) {
                if (std::string e = settleAndReplace(s.db, open, open + 1); !e.empty()) {
                    writerErrors[w] = e;
                    return;
                }
                ++open;
                ++writes[w];
            }
        });
    for (std::thread& t : threads)
        t.join();

    for (int r = 0; r < kReaders; ++r) {
        EXPECT_EQ(readerErrors[r], "") << "reader " << r;
        EXPECT_EQ(mismatches[r], 0) << "reader " << r << " saw a balance sheet no moment had";
    }
    int total = 0;
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_EQ(writerErrors[w], "") << "writer " << w;
        total += writes[w];
    }
    EXPECT_EQ(scalar(setup.db, "SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER WHERE "
                               "SEQUENCIAL_TITULO_RECEBER >= 900000"),
              kWriters + total);
    EXPECT_EQ(scalar(setup.db, "SELECT COUNT(*) FROM KORVA_FIN.RECEBIMENTO_TITULO WHERE "
                               "ID_RECEBIMENTO_TITULO >= 900000"),
              total);
    EXPECT_EQ(report(setup.db, &error), expected) << error;
}

TEST(ConcurrentReports, OnTheEmbeddedServer)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("load.db")).toStdString();
    char err[512] = "";
    ASSERT_EQ(korva_create_database(file.c_str(), 1, 0, err, sizeof err), KORVA_OK) << err;
    runLoad(file);
}

TEST(ConcurrentReports, OnPostgreSQL)
{
    korva::test::PgTestDatabase database;
    ASSERT_TRUE(database.ok());
    setenv("KORVA_ROLE_PASSWORD", "senha-da-carga", 1);
    char err[512] = "";
    ASSERT_EQ(korva_create_database(database.conninfo().c_str(), 1, 0, err, sizeof err), KORVA_OK)
        << err;
    runLoad(database.conninfo());
}

} // namespace
