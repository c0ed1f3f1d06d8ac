// Session state belongs to one connection: two connections on one file, and two processes,
// never see or delete each other's session rows, company or loaded answers; several writers
// share the file without "database is locked".
#include "test_support.h"

#include <sys/wait.h>

#include <functional>

using namespace korva::test;

TEST(Sessions, TwoConnectionsKeepTheirOwnSessionState)
{
    TempDir dir;
    const std::string path = createDemo(dir);
    korva_db* a = openDb(path);
    korva_db* b = openDb(path);

    exec(a, "insert into korva.korva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', "
            "'3', 1)");
    exec(a, "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 4)");
    exec(a, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;");
    exec(b, "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 8)");
    exec(b, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");

    EXPECT_EQ(scalar(b, "select count(*) from korva.korva_session"), "0");
    exec(b, "delete korva.korva_session where name like '*BDE*%'");
    exec(b, "DELETE KORVA.CLAUSULA_IN WHERE CHAVE = 1");
    EXPECT_EQ(scalar(a, "select c_value from korva.korva_session where name like '*BDE*%'"), "3");
    EXPECT_EQ(scalar(a, "select numero from korva.clausula_in c where c.chave = 1"), "4");
    EXPECT_EQ(scalar(a, "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"), "2");
    EXPECT_EQ(scalar(b, "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"), "1");

    // Ordinary tables are shared.
    exec(a, "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES "
            "(99, 'Novo', 1)");
    EXPECT_EQ(scalar(b, "select nome from korva_mat.almoxarifado where codigo_almoxarifado = 99"),
              "Novo");
    korva_close(a);
    korva_close(b);
}

// The open values of the titles past 10000 at :d, the last title read last. The date is a bind:
// the server's functions load in bulk only where their date is a constant of the statement.
constexpr const char* kOpenValues =
    "select korva_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :d) "
    "from korva_fin.titulo_receber t where t.sequencial_titulo_receber > 10000 "
    "order by t.sequencial_titulo_receber desc";

void bindEndOf2025(korva_stmt* st)
{
    korva_bind_datetime(st, "d", 46022); // 2025-12-31 as the C API's day number
}

constexpr int kTitles = 4100; // past the 4,096 calls after which open values load in bulk

// Titles 10001 to 10000 + kTitles, of 10 each, nothing received.
void addTitles(korva_db* db)
{
    for (int i = 1; i <= kTitles; ++i)
        exec(db, "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, ORIGEM, "
                 "CODIGO_EMPRESA, VALOR) VALUES (" +
                     std::to_string(10000 + i) + ", 'X', 1, 10)");
}

// Answers one session loaded in bulk are its own. Session a holds a load of open values (a
// statement past the bulk threshold, reading before a receipt of title 10001 was committed);
// session b, opened after it, runs the same statement and must answer from what it reads.
TEST(Sessions, LoadedFinanceAnswersStayWithTheirSession)
{
    TempDir dir;
    const std::string path = createDemo(dir);
    korva_db* writer = openDb(path);
    addTitles(writer);
    korva_db* a = openDb(path);
    korva_stmt* held = nullptr;
    ASSERT_EQ(korva_prepare(a, kOpenValues, &held), KORVA_OK) << korva_errmsg(a);
    bindEndOf2025(held);
    for (int i = 0; i < kTitles - 1; ++i) // title 10001, read last, is still to come
        ASSERT_EQ(korva_step(held), KORVA_ROW) << korva_errmsg(a);

    exec(writer, "INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, "
                 "SEQUENCIAL_TITULO_RECEBER, DATA, VALOR) VALUES (90001, 10001, "
                 "date '2025-06-30', 4)");
    korva_db* b = openDb(path);
    const auto answers = rows(b, kOpenValues, bindEndOf2025);
    ASSERT_EQ(answers.size(), size_t(kTitles));
    EXPECT_EQ(answers.back()[0], "6"); // b reads the receipt
    EXPECT_EQ(answers.front()[0], "10");
    ASSERT_EQ(korva_step(held), KORVA_ROW) << korva_errmsg(a);
    EXPECT_STREQ(korva_column_text(held, 0), "10"); // a read before it was made
    korva_finalize(held);
    korva_close(a);
    korva_close(b);
    korva_close(writer);
}

// A session keeps its loaded answers for its next statements, but only while the data it reads
// stays as they were read: a write of its own, a commit of another session and an undone write
// (a block that failed) each make the next statement read anew. Title 10001 is read last; its
// open value is 10 without the receipt of 4.
TEST(Sessions, KeptFinanceAnswersFollowEveryChangeOfTheData)
{
    TempDir dir;
    const std::string path = createDemo(dir);
    korva_db* writer = openDb(path);
    addTitles(writer);
    const std::string receipt = "INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, "
                                "SEQUENCIAL_TITULO_RECEBER, DATA, VALOR) VALUES (90001, 10001, "
                                "date '2025-06-30', 4)";
    const std::string undo =
        "DELETE KORVA_FIN.RECEBIMENTO_TITULO WHERE ID_RECEBIMENTO_TITULO = 90001";
    korva_db* a = openDb(path);
    const auto lastOpenValue = [&] {
        const auto answers = rows(a, kOpenValues, bindEndOf2025);
        return answers.size() == size_t(kTitles) ? answers.back()[0] : std::string("?");
    };
    struct Case
    {
        const char* name;
        std::function<void()> change;
        const char* after;
    };
    const Case cases[] = {
        {"a write of its own", [&] { exec(a, receipt); }, "6"},
        {"its write undone", [&] { exec(a, undo); }, "10"},
        {"another session's commit", [&] { exec(writer, receipt); }, "6"},
        {"another session's undo", [&] { exec(writer, undo); }, "10"},
        // A block is one unit: its receipt is read by its own statement (an IN list of every
        // open value, which changes no row) and undone with the block when its last
        // statement fails.
        {"its block undone",
         [&] {
             exec(a, "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (42, -1)");
             EXPECT_THROW(
                 exec(a,
                      "BEGIN " + receipt +
                          "; UPDATE KORVA.CLAUSULA_IN SET NUMERO = 0 WHERE CHAVE = 42 AND "
                          "NUMERO IN (SELECT korva_fin.pkg_titulo_receber.valor_aberto("
                          "t.sequencial_titulo_receber, :d) FROM korva_fin.titulo_receber t "
                          "WHERE t.sequencial_titulo_receber > 10000); " +
                          receipt + "; END;",
                      bindEndOf2025),
                 std::exception);
         },
         "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lastOpenValue(); // loaded and kept
        c.change();
        EXPECT_EQ(lastOpenValue(), c.after);
    }
    korva_close(a);
    korva_close(writer);
}

// Each process writes its own session rows and shared rows many times over, reading its
// session rows back each time; a failure or a foreign row makes the process exit non-zero.
static int worker(const std::string& path, int id, int rounds)
{
    korva_db* db = nullptr;
    if (korva_open(path.c_str(), "KORVA", &db) != KORVA_OK)
        return 10;
    try {
        for (int i = 0; i < rounds; ++i) {
            const std::string key = std::to_string(id);
            exec(db,
                 "insert into korva.korva_session (name, c_value, n_value) values ('*BDE*P', '" +
                     key + "', " + std::to_string(i) + ")");
            exec(db, "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, " + key + ")");
            exec(db, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(" + key + "); END;");
            exec(db, "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, "
                     "CODIGO_EMPRESA) VALUES (" +
                         std::to_string(1000 * id + i) + ", 'p', 1)");
            if (scalar(db, "select count(*) from korva.korva_session where c_value <> '" + key +
                               "'") != "0")
                return 11;
            if (scalar(db, "select count(*) from korva.clausula_in where numero <> " + key) != "0")
                return 12;
            if (scalar(db, "select KORVA.PKG_KORVA.GET_EMPRESA from dual") != key)
                return 13;
            if (scalar(db, "select count(*) from korva.korva_session") != std::to_string(i + 1))
                return 14;
            scalar(db, "select count(*) from korva_mat.almoxarifado");
        }
        exec(db, "delete korva.korva_session where name like '*BDE*%'");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "process %d: %s\n", id, e.what());
        return 15;
    }
    korva_close(db);
    return 0;
}

TEST(Sessions, TwoProcessesOnOneFile)
{
    TempDir dir;
    const std::string path = createDemo(dir);
    constexpr int rounds = 60;
    std::vector<pid_t> children;
    for (int id = 1; id <= 2; ++id) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            _exit(worker(path, id, rounds));
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a worker process failed (see its message above)";
    }
    korva_db* db = openDb(path);
    EXPECT_EQ(scalar(db, "select count(*) from korva_mat.almoxarifado where nome = 'p'"),
              std::to_string(2 * rounds));
    korva_close(db);
}
