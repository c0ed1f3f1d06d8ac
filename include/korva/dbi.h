/*
 * C API of the embedded KORVA database server, for hosts.
 *
 * A connection (korva_db) is one server session on one database file: its current company,
 * enabled role and session tables (korva.korva_session, korva.clausula_in) are its own.
 * Statements are written in the Oracle dialect the server understands (see docs/server.md).
 * The connection handle is what a host hands to the report module's DBSync.
 *
 * Every function returns KORVA_OK (0) or an error code; korva_errmsg() then holds the
 * server's message ("ORA-nnnnn: ..."), valid until the calling thread's next call on that
 * connection. A connection may be used from several threads: its calls run one at a time, and
 * each thread reads its own last message.
 * Nothing here throws; all text is UTF-8. A column reader that cannot give its value returns
 * what it returns for a column out of range (NULL, 0) and leaves the reason in korva_errmsg().
 */
#ifndef KORVA_DBI_H
#define KORVA_DBI_H

#include <stdint.h>

#if defined(_WIN32)
#define KORVA_DBI_API __declspec(dllexport)
#else
#define KORVA_DBI_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct korva_db korva_db;
typedef struct korva_stmt korva_stmt;

enum korva_status
{
    KORVA_OK = 0,
    KORVA_ROW = 100,  /* korva_step: a row is ready */
    KORVA_DONE = 101, /* korva_step: no more rows */
    KORVA_ERROR = 1,  /* the statement or call failed; see korva_errmsg */
    KORVA_MISUSE = 2  /* a null handle, an unknown bind name or a column out of range */
};

/* Column and value types, as the platform's fields know them. */
enum korva_type
{
    KORVA_NULL = 0,
    KORVA_INTEGER = 1,
    KORVA_NUMBER = 2, /* double */
    KORVA_TEXT = 3,
    KORVA_DATETIME = 4, /* days since 1899-12-30, time of day as the fraction */
    KORVA_BLOB = 5
};

/* Opens (creating nothing) an existing database file as the named user. */
KORVA_DBI_API int korva_open(const char* path, const char* user, korva_db** out);
/* Closes the connection and finalizes its open statements. A null db is ignored. */
KORVA_DBI_API int korva_close(korva_db* db);
KORVA_DBI_API const char* korva_errmsg(korva_db* db);
/* The user name the connection was opened with. */
KORVA_DBI_API const char* korva_user(korva_db* db);

/* Prepares one Oracle-dialect statement or PL/SQL block. */
KORVA_DBI_API int korva_prepare(korva_db* db, const char* sql, korva_stmt** out);
/* The same for a text of the given length in bytes (negative: up to its NUL). A text holding a
 * NUL byte within that length is refused (ORA-00911) and nothing runs. */
KORVA_DBI_API int korva_prepare_len(korva_db* db, const char* sql, int bytes, korva_stmt** out);
/* Bind parameters by name (":name" or ":1"), matched without case; a name that occurs several
 * times carries one value at every occurrence. An empty text binds NULL, as on Oracle. */
KORVA_DBI_API int korva_bind_count(korva_stmt* st);
KORVA_DBI_API const char* korva_bind_name(korva_stmt* st, int index); /* 0-based, without ':' */
KORVA_DBI_API int korva_bind_null(korva_stmt* st, const char* name);
KORVA_DBI_API int korva_bind_int64(korva_stmt* st, const char* name, int64_t value);
KORVA_DBI_API int korva_bind_double(korva_stmt* st, const char* name, double value);
KORVA_DBI_API int korva_bind_text(korva_stmt* st, const char* name, const char* utf8, int bytes);
/* days as korva_set_sysdate takes them: 0 or less binds NULL; NaN, infinities and dates after
 * 9999 are refused (KORVA_ERROR, ORA-01841). */
KORVA_DBI_API int korva_bind_datetime(korva_stmt* st, const char* name, double days);
KORVA_DBI_API int korva_bind_blob(korva_stmt* st, const char* name, const void* data, int bytes);

/* Runs the statement: KORVA_ROW while rows come, KORVA_DONE at the end (at once for a
 * statement without a result set), KORVA_ERROR on failure. */
KORVA_DBI_API int korva_step(korva_stmt* st);
/* Makes the statement ready to run again with its current binds. */
KORVA_DBI_API int korva_reset(korva_stmt* st);
KORVA_DBI_API int korva_finalize(korva_stmt* st);

KORVA_DBI_API int korva_column_count(korva_stmt* st);
/* Result column names: unquoted aliases and names come back in upper case, quoted ones as written.
 */
KORVA_DBI_API const char* korva_column_name(korva_stmt* st, int col);
/* Declared type of a column (KORVA_DATETIME for date columns and date expressions). */
KORVA_DBI_API int korva_column_decltype(korva_stmt* st, int col);
/* Type of the value in the current row. */
KORVA_DBI_API int korva_column_type(korva_stmt* st, int col);
KORVA_DBI_API int64_t korva_column_int64(korva_stmt* st, int col);
KORVA_DBI_API double korva_column_double(korva_stmt* st, int col);
KORVA_DBI_API const char* korva_column_text(korva_stmt* st, int col);
KORVA_DBI_API const void* korva_column_blob(korva_stmt* st, int col);
KORVA_DBI_API int korva_column_bytes(korva_stmt* st, int col);

/* One value of the current row, as the column readers above give it. */
typedef struct korva_value
{
    int type;        /* korva_type */
    int bytes;       /* KORVA_TEXT, KORVA_BLOB: the length in bytes */
    int64_t integer; /* KORVA_INTEGER */
    double number;   /* KORVA_NUMBER, KORVA_DATETIME */
    const void* data; /* KORVA_TEXT (NUL-terminated UTF-8), KORVA_BLOB; valid until the next
                         step, reset or finalize of the statement, or a column read of it */
} korva_value;
/* Reads the first count columns of the current row in one call, the cheap way to read many
 * rows; returns how many were read (count, or the number of columns if fewer), or -1 for a
 * null statement, a null values with count above 0, a negative count, or an error (then in
 * korva_errmsg). */
KORVA_DBI_API int korva_row_values(korva_stmt* st, korva_value* values, int count);

/* Rows changed by the last DML statement of this connection. */
KORVA_DBI_API int korva_changes(korva_db* db);

/* Fixes the server clock (SYSDATE) of this session at the given date-time, so tests and demos
 * run on a known date; 0 or less returns the session to the real clock. A value that is not a
 * number, infinite, or after the year 9999 is refused (KORVA_ERROR, ORA-01841). */
KORVA_DBI_API int korva_set_sysdate(korva_db* db, double days);

/* Creates a new database file with the schemas and, by mode, no data (0), the demo data (1)
 * or a synthetic data set of the given scale (2). A PostgreSQL connection string as path
 * creates the KORVA database in that existing PostgreSQL database instead, in one transaction,
 * refused when it already holds one unless KORVA_CREATE_REPLACE is or'ed into mode (the old one
 * is then dropped in the same transaction). For a file: fails if the file exists, also when another
 * process creates it meanwhile: the database is built under a temporary name in the same folder
 * and put in place only once complete, so the file is either whole or absent. Fails too when
 * the expected size does not fit in the folder's free space, and when a log, shared-memory or
 * journal file stands at "<path>-wal", "-shm" or "-journal" (it would be read as part of the new
 * database). Before it builds anything it removes the temporaries of earlier creations of path
 * that no live process holds. */
KORVA_DBI_API int korva_create_database(const char* path, int mode, int scale, char* err,
                                        int errBytes);
#define KORVA_CREATE_REPLACE 0x100
/* What korva_create_database_ex tells while it works; any member may be null. */
typedef struct korva_create_reporter
{
    void* context;
    /* A temporary file of an earlier creation of this name, left by a process that died, was
     * removed. */
    void (*removed)(void* context, const char* file);
    /* stage KORVA_CREATE_BUILDING: bytes written so far (done) of about total, a few times a
     * second; stage KORVA_CREATE_FINISHING: the data is made and is being written out. */
    void (*progress)(void* context, int stage, int64_t done, int64_t total);
} korva_create_reporter;
#define KORVA_CREATE_BUILDING 0
#define KORVA_CREATE_FINISHING 1
/* korva_create_database that reports to reporter (may be null). */
KORVA_DBI_API int korva_create_database_ex(const char* path, int mode, int scale,
                                           const korva_create_reporter* reporter, char* err,
                                           int errBytes);
/* Expected size in bytes of a database korva_create_database makes with these arguments. */
KORVA_DBI_API int64_t korva_database_size_estimate(int mode, int scale);

#ifdef __cplusplus
}
#endif

#endif
