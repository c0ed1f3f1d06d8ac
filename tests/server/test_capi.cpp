// The C API as a host uses it: binds by name, results with types and names, dates and blobs
// both ways, errors and misuse reported through status codes and korva_errmsg.
#include "test_support.h"

#include <cstring>
#include <thread>

using namespace korva::test;

// Fixture for every test in this file: a fresh demo database file in its own temporary directory
// and one open connection to it. path is kept so tests can open further connections on the same
// file. TearDown closes db, so a test that closes it itself must set it to nullptr, which
// korva_close accepts with KORVA_OK.
class CApi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = createDemo(dir);
        db = openDb(path);
    }
    void TearDown() override { korva_close(db); }

    // Prepares on the fixture's connection and records any failure with korva_errmsg, but still
    // returns. A failed prepare leaves st as nullptr, and later calls on nullptr answer
    // KORVA_MISUSE instead of crashing.
    korva_stmt* prepare(const char* sql)
    {
        korva_stmt* st = nullptr;
        EXPECT_EQ(korva_prepare(db, sql, &st), KORVA_OK) << korva_errmsg(db);
        return st;
    }

    TempDir dir;
    std::string path;
    korva_db* db = nullptr;
};

TEST_F(CApi, NamedBindsCarryOneValueAtEveryOccurrenceAndMatchWithoutCase)
{
    // The three spellings of :valor are one bind, so the count is 2 and the name is reported in
    // lower case; :1 is named "1", and binding accepts it with or without the colon. With valor =
    // 1.5, the columns are 1.5 + 1.5 = 3.0 and 1.5 * 10 = 15.0.
    korva_stmt* st = prepare("select :Valor + :VALOR, :valor * 10, :1 from dual");
    ASSERT_EQ(korva_bind_count(st), 2);
    EXPECT_STREQ(korva_bind_name(st, 0), "valor");
    EXPECT_STREQ(korva_bind_name(st, 1), "1");
    EXPECT_EQ(korva_bind_double(st, "VALOR", 1.5), KORVA_OK);
    EXPECT_EQ(korva_bind_text(st, ":1", "um", -1), KORVA_OK);
    ASSERT_EQ(korva_step(st), KORVA_ROW);
    EXPECT_DOUBLE_EQ(korva_column_double(st, 0), 3.0);
    EXPECT_DOUBLE_EQ(korva_column_double(st, 1), 15.0);
    EXPECT_STREQ(korva_column_text(st, 2), "um");
    EXPECT_EQ(korva_step(st), KORVA_DONE);

    // Rerun with a new value after reset.
    korva_reset(st);
    // Only valor is rebound, yet the step gives a row, so :1 kept "um" through korva_reset; an
    // unbound name would fail the step with ORA-01008. The int64 2 gives 2 + 2 = 4.
    korva_bind_int64(st, "valor", 2);
    ASSERT_EQ(korva_step(st), KORVA_ROW);
    EXPECT_EQ(korva_column_int64(st, 0), 4);
    korva_finalize(st);
}

TEST_F(CApi, OnlyRealBindsAreBindsAndLineBreaksAreBlanks)
{
    // Statements arrive as lines joined with CR LF; ':' inside strings, quoted names and
    // comments is text.
    korva_stmt* st = prepare("select ':naoE' \"x:y\",\r\n  :sim valor -- :comentario\r\n"
                             "  /* :tambem */ from dual\r\n");
    // Only :sim is a bind. The colons in the string literal, the quoted alias and both comment
    // styles are text, and the CR LF breaks parse as blanks.
    ASSERT_EQ(korva_bind_count(st), 1);
    EXPECT_STREQ(korva_bind_name(st, 0), "sim");
    korva_bind_int64(st, "SIM", 5);
    ASSERT_EQ(korva_step(st), KORVA_ROW);
    EXPECT_STREQ(korva_column_text(st, 0), ":naoE");
    // The quoted alias keeps its case and its colon as the column name.
    EXPECT_STREQ(korva_column_name(st, 0), "x:y");
    EXPECT_EQ(korva_column_int64(st, 1), 5);
    korva_finalize(st);
}

TEST_F(CApi, BindErrorsAreReportedNotGuessed)
{
    korva_stmt* st = prepare("select :a from dual");
    // An unknown name is refused when binding, not when running: KORVA_MISUSE with ORA-01036. The
    // statement stays usable, and its still-unbound :a is what fails the step below.
    EXPECT_EQ(korva_bind_int64(st, "b", 1), KORVA_MISUSE);
    EXPECT_NE(std::strstr(korva_errmsg(db), "ORA-01036"), nullptr);
    // A name left unbound fails when the statement runs.
    EXPECT_EQ(korva_step(st), KORVA_ERROR);
    EXPECT_NE(std::strstr(korva_errmsg(db), "ORA-01008"), nullptr);
    korva_finalize(st);
    // A null statement handle is reported as misuse, both when binding and when stepping.
    EXPECT_EQ(korva_bind_int64(nullptr, "a", 1), KORVA_MISUSE);
    EXPECT_EQ(korva_step(nullptr), KORVA_MISUSE);
}

TEST_F(CApi, EmptyTextBindsNullAsOnOracle)
{
    korva_stmt* st =
        prepare("select nvl(:t, 'vazio'), count(*) from korva_fis.empresa where razao_social = :t");
    // A zero-length text binds NULL at both occurrences of :t, so nvl gives 'vazio', and
    // razao_social = NULL matches no row, so the count is 0.
    korva_bind_text(st, "t", "", 0);
    ASSERT_EQ(korva_step(st), KORVA_ROW);
    EXPECT_STREQ(korva_column_text(st, 0), "vazio");
    EXPECT_EQ(korva_column_int64(st, 1), 0);
    korva_finalize(st);
}

TEST_F(CApi, DatesTravelAsPlatformDateTimesBothWays)
{
    const double when = 46371.75; // 2026-12-15 18:00
    korva_stmt* ins = prepare("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, DATA) VALUES (1, :d)");
    korva_bind_datetime(ins, "d", when);
    EXPECT_EQ(korva_step(ins), KORVA_DONE);
    EXPECT_EQ(korva_changes(db), 1);
    korva_finalize(ins);

    korva_stmt* st = prepare("select data, data + 1, trunc(data), sysdate, chave from "
                             "korva.clausula_in where data = :d");
    korva_bind_datetime(st, "d", when);
    // The declared type comes from the prepared statement alone; column_type is checked only after
    // a row exists.
    EXPECT_EQ(korva_column_decltype(st, 0), KORVA_DATETIME); // known before the first row
    ASSERT_EQ(korva_step(st), KORVA_ROW);
    EXPECT_EQ(korva_column_type(st, 0), KORVA_DATETIME);
    EXPECT_DOUBLE_EQ(korva_column_double(st, 0), when);
    EXPECT_STREQ(korva_column_text(st, 0), "2026-12-15 18:00:00");
    EXPECT_DOUBLE_EQ(korva_column_double(st, 1), when + 1);
    EXPECT_EQ(korva_column_type(st, 2), KORVA_DATETIME);
    // trunc drops the .75 of 18:00 and leaves the whole day 46371.0.
    EXPECT_DOUBLE_EQ(korva_column_double(st, 2), 46371.0);
    EXPECT_EQ(korva_column_type(st, 3), KORVA_DATETIME);
    // sysdate runs on the live clock here, so only its type and a lower bound are checked.
    EXPECT_GT(korva_column_double(st, 3), 46000.0);
    EXPECT_EQ(korva_column_type(st, 4), KORVA_INTEGER);
    korva_finalize(st);

    // No date (0 or less) binds NULL.
    st = prepare("select nvl(:d, 1) from dual");
    // A negative value falls under the rule above, so :d is NULL and nvl yields 1.
    korva_bind_datetime(st, "d", -693594.0);
    ASSERT_EQ(korva_step(st), KORVA_ROW);
    EXPECT_EQ(korva_column_int64(st, 0), 1);
    korva_finalize(st);
}

// Whole numbers and whole days go in as integers (the stored form of days and codes), which
// must change no result: division stays real, fractions stay, dates still compare and count.
TEST_F(CApi, WholeNumbersBindAsIntegersWithoutChangingResults)
{
    // n = 5.0 is whole and goes in as an integer, yet 5 / 2 must still give 2.5, not 2; 5 + 0.25
    // gives 5.25, and the concatenation gives "5x", not "5.0x". f = 2.5 is not whole and doubles
    // to 5.0.
    korva_stmt* st = prepare("select :n / 2, :n + 0.25, :f * 2, :n || 'x' from dual");
    korva_bind_double(st, "n", 5.0);
    korva_bind_double(st, "f", 2.5);
    ASSERT_EQ(korva_step(st), KORVA_ROW);
    EXPECT_DOUBLE_EQ(korva_column_double(st, 0), 2.5);
    EXPECT_DOUBLE_EQ(korva_column_double(st, 1), 5.25);
    EXPECT_DOUBLE_EQ(korva_column_double(st, 2), 5.0);
    EXPECT_STREQ(korva_column_text(st, 3), "5x");
    korva_finalize(st);

    // Two rows under chave 7 on the same day: one at midnight, one at noon.
    const double day = 46371.0, noon = 46371.5;
    for (double d : {day, noon}) {
        korva_stmt* ins = prepare("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, DATA) VALUES (7, :d)");
        korva_bind_datetime(ins, "d", d);
        EXPECT_EQ(korva_step(ins), KORVA_DONE);
        korva_finalize(ins);
    }
    // Expected counts, traced against those two rows: = day matches only midnight; = noon only
    // noon; <= day only midnight; > day only noon; the two one-day windows and trunc(data) = day
    // match both rows.
    const struct
    {
        const char* where;
        double date;
        int64_t count;
    } cases[] = {
        {"data = :d", day, 1},        {"data = :d", noon, 1},     {"data <= :d", day, 1},
        {"data > :d", day, 1},        {"data >= :d - 1", day, 2}, {"data < :d + 1", day, 2},
        {"trunc(data) = :d", day, 2},
    };
    for (const auto& c : cases) {
        const std::string sql =
            std::string("select count(*) from korva.clausula_in where chave = 7 and ") + c.where;
        korva_stmt* q = prepare(sql.c_str());
        korva_bind_datetime(q, "d", c.date);
        ASSERT_EQ(korva_step(q), KORVA_ROW);
        // On a mismatch, the message names the failing clause and the bound date.
        EXPECT_EQ(korva_column_int64(q, 0), c.count) << c.where << " at " << c.date;
        korva_finalize(q);
    }
}

TEST_F(CApi, ResultColumnsHaveOracleNamesAndTypes)
{
    korva_stmt* st = prepare("select codigo_empresa, razao_social nome, logotipo \"Logo\", 1.5 "
                             "valor from korva_fis.empresa "
                             "where codigo_empresa = 1");
    ASSERT_EQ(korva_column_count(st), 4);
    // An unaliased column and an unquoted alias come back in capitals, while a quoted alias keeps
    // its case.
    EXPECT_STREQ(korva_column_name(st, 0), "CODIGO_EMPRESA");
    EXPECT_STREQ(korva_column_name(st, 1), "NOME");
    EXPECT_STREQ(korva_column_name(st, 2), "Logo");
    // An index past the four columns gives nullptr, not an error.
    EXPECT_EQ(korva_column_name(st, 9), nullptr);
    EXPECT_EQ(korva_column_decltype(st, 0), KORVA_INTEGER);
    EXPECT_EQ(korva_column_decltype(st, 1), KORVA_TEXT);
    EXPECT_EQ(korva_column_decltype(st, 2), KORVA_BLOB);
    ASSERT_EQ(korva_step(st), KORVA_ROW);
    EXPECT_EQ(korva_column_type(st, 1), KORVA_TEXT);
    EXPECT_EQ(korva_column_type(st, 2), KORVA_BLOB);
    EXPECT_EQ(korva_column_type(st, 3), KORVA_NUMBER);
    const auto* logo = static_cast<const unsigned char*>(korva_column_blob(st, 2));
    // The blob is read as raw bytes through korva_column_blob and korva_column_bytes; only a
    // length bound and the first two bytes are checked.
    ASSERT_GT(korva_column_bytes(st, 2), 54);
    EXPECT_EQ(logo[0], 'B');
    EXPECT_EQ(logo[1], 'M');
    korva_finalize(st);
}

TEST_F(CApi, BlobsRoundTrip)
{
    // Zero bytes inside the data and a 255 byte show the blob is neither cut at a NUL nor altered
    // on the way in or out.
    const unsigned char data[] = {0, 1, 2, 255, 0, 7};
    korva_stmt* st = prepare("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :l WHERE CODIGO_EMPRESA = 2");
    korva_bind_blob(st, "l", data, sizeof data);
    EXPECT_EQ(korva_step(st), KORVA_DONE);
    korva_finalize(st);
    st = prepare("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2");
    ASSERT_EQ(korva_step(st), KORVA_ROW);
    ASSERT_EQ(korva_column_bytes(st, 0), static_cast<int>(sizeof data));
    EXPECT_EQ(std::memcmp(korva_column_blob(st, 0), data, sizeof data), 0);
    korva_finalize(st);
}

TEST_F(CApi, BlocksTakeBindsInsideTheirStatements)
{
    korva_stmt* st =
        prepare("BEGIN\n  KORVA.PKG_KORVA.SET_EMPRESA(:empresa);\n"
                "  INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:chave, :empresa);\nEND;");
    // :empresa appears twice in the block and :chave once, so the count is 2; the binds then match
    // "Chave" without regard to case.
    EXPECT_EQ(korva_bind_count(st), 2);
    korva_bind_double(st, "empresa", 3);
    korva_bind_int64(st, "Chave", 9);
    EXPECT_EQ(korva_step(st), KORVA_DONE);
    korva_finalize(st);
    // Both statements in the block saw the bound 3: the package variable and the inserted numero
    // both read back as "3".
    EXPECT_EQ(scalar(db, "select KORVA.PKG_KORVA.GET_EMPRESA from dual"), "3");
    EXPECT_EQ(scalar(db, "select numero from korva.clausula_in where chave = 9"), "3");
}

TEST_F(CApi, ServerErrorsComeBackInOracleWords)
{
    korva_stmt* st = nullptr;
    // A failed prepare leaves st as nullptr, and the message carries the missing name in capitals.
    EXPECT_EQ(korva_prepare(db, "select * from korva_fis.nada", &st), KORVA_ERROR);
    EXPECT_EQ(st, nullptr);
    EXPECT_STREQ(korva_errmsg(db), "ORA-00942: table or view does not exist: KORVA_FIS.NADA");

    st = prepare("select codigo_empresa / (codigo_empresa - 2) from korva_fis.empresa where "
                 "codigo_empresa < 3");
    // The rows are company 1, where 1 / (1 - 2) = -1, and then company 2, whose division by zero
    // fails only on the second step, after the first row was delivered.
    EXPECT_EQ(korva_step(st), KORVA_ROW); // company 1 divides fine
    EXPECT_EQ(korva_step(st), KORVA_ERROR);
    EXPECT_STREQ(korva_errmsg(db), "ORA-01476: divisor is equal to zero");
    korva_finalize(st);

    // Company 1 already exists in the demo, so the primary key rejects the insert with ORA-00001.
    st = prepare("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'x')");
    EXPECT_EQ(korva_step(st), KORVA_ERROR);
    EXPECT_NE(std::strstr(korva_errmsg(db), "ORA-00001"), nullptr);
    korva_finalize(st);
}

TEST_F(CApi, OpeningAndCreatingRefuseBadInput)
{
    korva_db* other = nullptr;
    // The failed open still leaves a handle in other: its error is read from it, and it is then
    // closed.
    EXPECT_EQ(korva_open(dir.file("nao-existe.db").c_str(), "KORVA", &other), KORVA_ERROR);
    EXPECT_NE(std::strstr(korva_errmsg(other), "ORA-12154"), nullptr);
    korva_close(other);
    EXPECT_FALSE(std::filesystem::exists(dir.file("nao-existe.db"))); // opening creates nothing

    // An empty user name is refused as misuse.
    EXPECT_EQ(korva_open(path.c_str(), "", &other), KORVA_MISUSE);
    korva_close(other);

    char err[256];
    // The message for an existing target is written into the caller's buffer. A second argument of
    // 2 is refused as misuse, while 1 is accepted in BothBackends.
    EXPECT_EQ(korva_create_database(path.c_str(), 1, 0, err, sizeof err), KORVA_ERROR);
    EXPECT_NE(std::strstr(err, "already exists"), nullptr);
    EXPECT_EQ(korva_create_database(dir.file("x.db").c_str(), 2, 0, err, sizeof err), KORVA_MISUSE);
    EXPECT_EQ(korva_close(nullptr), KORVA_OK);
}

TEST_F(CApi, CloseFinalizesStatementsLeftOpen)
{
    korva_stmt* st = prepare("select codigo_empresa from korva_fis.empresa");
    ASSERT_EQ(korva_step(st), KORVA_ROW);
    // The statement is still mid-result when its connection closes.
    korva_close(db); // st goes with it; the sanitizers would see a leak or a double free
    // Cleared so that TearDown's close is the accepted null case.
    db = nullptr;
}

TEST_F(CApi, TheServerClockCanBeFixedPerSession)
{
    korva_db* other = openDb(path);
    // The fixed clock applies only to db; a value of 0 returns it to the live clock. 47484.5 reads
    // back as noon on the day shown, and adding one day moves the date.
    ASSERT_EQ(korva_set_sysdate(db, 47484.5), KORVA_OK);
    EXPECT_EQ(scalar(db, "SELECT SYSDATE \"Data\" FROM DUAL"), "2030-01-01 12:00:00");
    EXPECT_EQ(scalar(db, "select to_char(sysdate + 1, 'DD/MM/YYYY') from dual"), "02/01/2030");
    EXPECT_NE(scalar(other, "SELECT SYSDATE FROM DUAL"),
              "2030-01-01 12:00:00"); // only that session
    korva_set_sysdate(db, 0);
    EXPECT_NE(scalar(db, "SELECT SYSDATE FROM DUAL"), "2030-01-01 12:00:00");
    EXPECT_EQ(korva_set_sysdate(nullptr, 1), KORVA_MISUSE);
    korva_close(other);
}

TEST_F(CApi, UserIsTheConnectionsUserInCapitals)
{
    korva_db* demo = openDb(path, "demo");
    // The connection's user name "demo" is reported in capitals, both through the API and by SQL.
    EXPECT_STREQ(korva_user(demo), "DEMO");
    EXPECT_EQ(scalar(demo, "select user from dual"), "DEMO");
    korva_close(demo);
}

// A thousand rows of a number, a text and a date, failing with a division by zero at the last.
constexpr const char* kThousandRows =
    "with d as (select 0 n from dual union all select 1 from dual union all select 2 from dual "
    "union all select 3 from dual union all select 4 from dual union all select 5 from dual "
    "union all select 6 from dual union all select 7 from dual union all select 8 from dual "
    "union all select 9 from dual) "
    "select a.n * 100 + b.n * 10 + c.n n, 'linha ' || (a.n * 100 + b.n * 10 + c.n) texto, "
    "trunc(sysdate) + c.n dia, 1 / (999 - (a.n * 100 + b.n * 10 + c.n)) falha "
    "from d a, d b, d c";

TEST_F(CApi, RowValuesReadARowAtOnceAsTheColumnReadersDo)
{
    korva_stmt* st = prepare("select 7 i, 2.5 x, 'texto' t, '' vazio, sysdate d, :b b from dual");
    ASSERT_EQ(korva_bind_blob(st, "b", "\x0a\xff", 2), KORVA_OK);
    ASSERT_EQ(korva_step(st), KORVA_ROW);
    korva_value v[8];
    // korva_row_values fills at most the given count and returns how many it filled: 6 columns
    // into 8 slots gives 6, and 2 slots gives 2. A zero count with no array gives 0. A null array
    // with a count, a negative count or a null statement gives -1.
    EXPECT_EQ(korva_row_values(st, v, 8), 6); // no more than the columns
    EXPECT_EQ(v[0].type, KORVA_INTEGER);
    EXPECT_EQ(v[0].integer, 7);
    EXPECT_EQ(v[1].type, KORVA_NUMBER);
    EXPECT_EQ(v[1].number, 2.5);
    ASSERT_EQ(v[2].type, KORVA_TEXT);
    EXPECT_EQ(std::string(static_cast<const char*>(v[2].data), v[2].bytes), "texto");
    // An empty string literal in the select list comes back as NULL.
    EXPECT_EQ(v[3].type, KORVA_NULL); // '' is NULL
    EXPECT_EQ(v[4].type, KORVA_DATETIME);
    EXPECT_EQ(v[4].number, korva_column_double(st, 4));
    ASSERT_EQ(v[5].type, KORVA_BLOB);
    EXPECT_EQ(std::string(static_cast<const char*>(v[5].data), v[5].bytes), "\x0a\xff");
    EXPECT_EQ(korva_row_values(st, v, 2), 2);
    EXPECT_EQ(korva_row_values(st, nullptr, 0), 0);
    EXPECT_EQ(korva_row_values(st, nullptr, 1), -1);
    EXPECT_EQ(korva_row_values(st, v, -1), -1);
    EXPECT_EQ(korva_row_values(nullptr, v, 1), -1);
    korva_finalize(st);
}

// A host may read a statement on a thread of its own while another thread runs statements on
// the same connection: the calls take turns, no row is lost or mixed, and each thread reads its
// own error, not the other's.
TEST_F(CApi, TwoThreadsShareAConnectionAndKeepTheirOwnErrors)
{
    // The three-way join of ten digits gives n = 0 to 999. falha = 1 / (999 - n) divides by zero
    // on n = 999, so 999 rows arrive before the step fails; the test expects them in n order.
    korva_stmt* st = prepare(kThousandRows);
    std::vector<std::string> rows;
    std::string readerError;
    std::thread reader([&] {
        korva_value v[3];
        int rc;
        // The reader steps st while the main thread prepares and steps other statements on the
        // same db.
        while ((rc = korva_step(st)) == KORVA_ROW) {
            ASSERT_EQ(korva_row_values(st, v, 3), 3);
            rows.push_back(std::to_string(v[0].integer) + " " +
                           std::string(static_cast<const char*>(v[1].data), v[1].bytes));
        }
        // Read on the reader's thread after its own failure; it must be the divide-by-zero, not
        // the main thread's ORA-00942.
        readerError = korva_errmsg(db);
    });
    // 200 rounds, each with a failing prepare and a successful count, so the main thread keeps
    // setting its own error while the reader runs.
    for (int i = 0; i < 200; ++i) {
        korva_stmt* other = nullptr;
        EXPECT_EQ(korva_prepare(db, "select * from korva_fis.nada", &other), KORVA_ERROR);
        EXPECT_STREQ(korva_errmsg(db), "ORA-00942: table or view does not exist: KORVA_FIS.NADA");
        other = prepare("select count(*) from korva_fis.empresa");
        EXPECT_EQ(korva_step(other), KORVA_ROW);
        EXPECT_GT(korva_column_int64(other, 0), 0);
        korva_finalize(other);
    }
    reader.join();
    ASSERT_EQ(rows.size(), 999u);
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i], std::to_string(i) + " linha " + std::to_string(i));
    EXPECT_EQ(readerError, "ORA-01476: divisor is equal to zero");
    // The main thread still sees its own last error, even though the reader's failure may have
    // come after it.
    EXPECT_STREQ(korva_errmsg(db), "ORA-00942: table or view does not exist: KORVA_FIS.NADA");
    korva_finalize(st);
}
