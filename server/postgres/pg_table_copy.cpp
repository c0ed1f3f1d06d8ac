/*
 * Reads each user table of an SQLite database in name order and streams its rows into the
 * PostgreSQL table that postgresTable names, through COPY FROM STDIN in text format. columnsOf
 * supplies the column names and which ones are declared DATE, appendValue turns each value into
 * COPY text, and copyTable buffers rows into chunks, sends them, then ends the copy and checks
 * every result. One byte count and one last-report time are shared by all tables, so progress runs
 * on from table to table, and any failure throws through fail.
 */
#include "pg_table_copy.h"

#include "../dialect/translator.h"
#include "../engine/oracle_format.h"

#include "base/decimal.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace korva::server {
namespace {

// A source column: its name as SQLite spells it, and whether its declared type starts with DATE in
// any case, so that numeric values in it are day numbers to be written as timestamps.
struct Column
{
    std::string name;
    bool date = false;
};

// Tables whose names start with sqlite are left out, and ordering by name fixes the order in which
// tables are copied.
std::vector<std::string> tableNames(sqlite3* db)
{
    std::vector<std::string> names;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_master WHERE type = 'table'"
                       " AND name NOT LIKE 'sqlite%' ORDER BY name",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return names;
}

std::vector<Column> columnsOf(sqlite3* db, const std::string& table)
{
    std::vector<Column> columns;
    sqlite3_stmt* st = nullptr;
    // table_info yields one row per column in declaration order: column 1 is the name and column 2
    // the declared type, which is null when none was declared.
    sqlite3_prepare_v2(db, ("PRAGMA table_info(\"" + table + "\")").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        columns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                           type && sqlite3_strnicmp(type, "DATE", 4) == 0});
    }
    sqlite3_finalize(st);
    return columns;
}

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// KORVA_FIN__TITULO_RECEBER: korva_fin.titulo_receber.
std::string postgresTable(const std::string& sqliteName)
{
    // Only the first double underscore splits schema from table; with none, the whole name lowered
    // is the table, so ORDERS becomes orders.
    const size_t cut = sqliteName.find("__");
    if (cut == std::string::npos)
        return lower(sqliteName);
    return lower(sqliteName.substr(0, cut)) + "." + lower(sqliteName.substr(cut + 2));
}

// COPY's text format: backslash, tab, newline and carriage return escaped.
void appendText(std::string& line, const char* text, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        const char c = text[i];
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

void appendValue(std::string& line, sqlite3_stmt* st, int i, bool date)
{
    // The storage class of this row's value decides the form, not the declared type, so a DATE
    // column holding text is copied as that text.
    const int type = sqlite3_column_type(st, i);
    if (type == SQLITE_NULL) {
        line += "\\N";
    } else if (date && (type == SQLITE_INTEGER || type == SQLITE_FLOAT)) {
        line += formatDate(sqlite3_column_double(st, i), "YYYY-MM-DD HH24:MI:SS");
    } else if (type == SQLITE_INTEGER) {
        line += std::to_string(sqlite3_column_int64(st, i));
    } else if (type == SQLITE_FLOAT) {
        line += plainText(sqlite3_column_double(st, i));
    } else if (type == SQLITE_BLOB) {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, i));
        const int n = sqlite3_column_bytes(st, i);
        line += "\\\\x"; // bytea's hex form, its backslash escaped for COPY
        for (int k = 0; k < n; ++k) {
            line += kHex[p[k] >> 4];
            line += kHex[p[k] & 15];
        }
    } else {
        appendText(line, reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                   sqlite3_column_bytes(st, i));
    }
}

[[noreturn]] void fail(const std::string& table, const std::string& why)
{
    // Trailing newlines and spaces are trimmed so that a libpq message ends cleanly inside the
    // one-line error.
    std::string text = why;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    throw sql::Error(1119, "error in creating the database: copying the rows of " + table +
                               " failed: " + text);
}

void copyTable(sqlite3* from, PGconn* to, const std::string& table, int64_t& sent,
               const std::function<void(int64_t)>& copied,
               std::chrono::steady_clock::time_point& told)
{
    const std::vector<Column> columns = columnsOf(from, table);
    const std::string target = postgresTable(table);
    std::string names, select;
    for (size_t i = 0; i < columns.size(); ++i) {
        // The PostgreSQL column list is lowered, while the SELECT quotes SQLite's names exactly,
        // so the two lists pair up column for column in the same order.
        names += (i ? ", " : "") + lower(columns[i].name);
        select += (i ? ", \"" : "\"") + columns[i].name + "\"";
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(from, ("SELECT " + select + " FROM \"" + table + "\"").c_str(), -1, &st,
                           nullptr) != SQLITE_OK)
        fail(target, sqlite3_errmsg(from));
    // Finalizes the statement however copyTable leaves, including through a throw from fail.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> done(st, sqlite3_finalize);

    PGresult* r = PQexec(to, ("COPY " + target + " (" + names + ") FROM STDIN").c_str());
    const bool started = PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    if (!started)
        fail(target, PQerrorMessage(to));
    std::string chunk;
    int rc;
    // Sends the buffered rows, adds their bytes to sent, and reports progress at most once per 200
    // ms; told is shared across tables, so this pace holds over the whole copy.
    const auto flush = [&] {
        if (PQputCopyData(to, chunk.data(), static_cast<int>(chunk.size())) != 1)
            fail(target, PQerrorMessage(to));
        sent += static_cast<int64_t>(chunk.size());
        chunk.clear();
        const auto now = std::chrono::steady_clock::now();
        if (copied && now - told > std::chrono::milliseconds(200)) {
            told = now;
            copied(sent);
        }
    };
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i)
                chunk += '\t';
            appendValue(chunk, st, static_cast<int>(i), columns[i].date);
        }
        chunk += '\n';
        // Rows gather until the chunk passes 65536 bytes and then go in one PQputCopyData call; a
        // flush happens only after a whole row is appended, so no row is split between calls.
        if (chunk.size() > (1 << 16))
            flush();
    }
    if (rc != SQLITE_DONE) {
        // Ending the copy with an error message makes the server abort it; its failing result is
        // read and dropped before the SQLite error is thrown.
        PQputCopyEnd(to, "the source could not be read");
        PQclear(PQgetResult(to));
        fail(target, sqlite3_errmsg(from));
    }
    if (!chunk.empty())
        flush();
    if (PQputCopyEnd(to, nullptr) != 1)
        fail(target, PQerrorMessage(to));
    bool ok = true;
    std::string why;
    // Every pending result is read so the connection is idle again; if several fail, the last
    // message is the one reported.
    while ((r = PQgetResult(to)) != nullptr) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            ok = false;
            why = PQresultErrorMessage(r);
        }
        PQclear(r);
    }
    if (!ok)
        fail(target, why);
}

} // namespace

void copyTablesToPostgres(sqlite3* from, PGconn* to, const std::function<void(int64_t)>& copied)
{
    int64_t sent = 0;
    auto told = std::chrono::steady_clock::now();
    for (const std::string& table : tableNames(from))
        copyTable(from, to, table, sent, copied, told);
    // This last call reports the total even when the previous report came less than 200 ms
    // earlier.
    if (copied)
        copied(sent);
}

} // namespace korva::server
