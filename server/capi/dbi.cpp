// The C boundary of the server (include/korva/dbi.h): handles, status codes and a last-error
// text per connection. Nothing thrown inside crosses it.
#include "korva/dbi.h"

#include "../data/database_creator.h"
#include "../dialect/translator.h"
#include "../engine/backend.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using korva::server::Value;

struct korva_db
{
    std::unique_ptr<korva::server::Connection> session;
    std::string error;
    std::set<korva_stmt*> statements;
};

struct korva_stmt
{
    korva_db* db;
    std::unique_ptr<korva::server::Cursor> statement;
    std::vector<std::string> names;
};

namespace {

// Keeps the exception being handled as the connection's error text. Called only from a catch
// handler; never throws itself, since it runs where nothing may leave the library.
void recordError(korva_db* db) noexcept
{
    if (!db)
        return;
    try {
        throw;
    } catch (const std::bad_alloc&) {
        // Oracle's code for a server process out of memory, rather than the library's
        // "std::bad_alloc".
        try {
            db->error = "ORA-04030: out of process memory: the statement needs more memory "
                        "than the process may take";
        } catch (...) {
            db->error.clear();
        }
    } catch (const std::exception& e) {
        try {
            const std::string_view what = e.what();
            db->error = what.rfind("ORA-", 0) == 0
                            ? std::string(what)
                            : "ORA-00600: internal error in the KORVA server: " + std::string(what);
        } catch (...) {
            db->error.clear();
        }
    } catch (...) {
        try {
            db->error = "ORA-00600: internal error in the KORVA server";
        } catch (...) {
            db->error.clear();
        }
    }
}

korva_db* owner(korva_stmt* st) noexcept
{
    return st ? st->db : nullptr;
}

template <typename F> int guarded(korva_db* db, F&& f)
{
    try {
        return f();
    } catch (...) {
        recordError(db);
        return KORVA_ERROR;
    }
}

// A day number a host may hand in: a number, not after the last moment of 31 December 9999 (0
// or less means no date, as everywhere in the API).
bool validDays(double days)
{
    return std::isfinite(days) && days < 2958466.0;
}

constexpr const char* kDateRange =
    "(full) year must be between -4713 and +9999, and not be 0: a date of the years 1 to 9999 "
    "is needed";

int bindValue(korva_stmt* st, const char* name, const Value& v)
{
    if (!st || !name)
        return KORVA_MISUSE;
    return guarded(st->db, [&] {
        if (!st->statement->bind(name, v)) {
            st->db->error = korva::sql::Error::format(
                1036, std::string("illegal variable name/number :") + name);
            return static_cast<int>(KORVA_MISUSE);
        }
        return static_cast<int>(KORVA_OK);
    });
}

// Checked on every value read: the names taken at prepare count the columns.
bool validColumn(korva_stmt* st, int col)
{
    return st && col >= 0 && static_cast<size_t>(col) < st->names.size();
}

} // namespace

extern "C" {

int korva_open(const char* path, const char* user, korva_db** out)
try {
    if (!out)
        return KORVA_MISUSE;
    *out = nullptr;
    auto db = std::make_unique<korva_db>();
    if (!path || !user || !*user) {
        db->error = korva::sql::Error::format(
            1017, "invalid username/password; logon denied (no user name)");
        *out = db.release();
        return KORVA_MISUSE;
    }
    std::string name = user;
    for (auto& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const int rc = guarded(db.get(), [&] {
        db->session = korva::server::openConnection(path, name);
        return static_cast<int>(KORVA_OK);
    });
    *out = db.release();
    return rc;
} catch (...) {
    recordError(out ? *out : nullptr);
    return KORVA_ERROR;
}

int korva_close(korva_db* db)
try {
    if (!db)
        return KORVA_OK;
    for (korva_stmt* st : db->statements)
        delete st;
    delete db;
    return KORVA_OK;
} catch (...) {
    recordError(nullptr);
    return KORVA_ERROR;
}

const char* korva_errmsg(korva_db* db)
{
    return db ? db->error.c_str() : "ORA-03114: not connected to ORACLE";
}

const char* korva_user(korva_db* db)
{
    return db && db->session ? db->session->user().c_str() : "";
}

int korva_prepare(korva_db* db, const char* sql, korva_stmt** out)
{
    return korva_prepare_len(db, sql, -1, out);
}

int korva_prepare_len(korva_db* db, const char* sql, int bytes, korva_stmt** out)
try {
    if (!out)
        return KORVA_MISUSE;
    *out = nullptr;
    if (!db || !db->session || !sql)
        return KORVA_MISUSE;
    return guarded(db, [&] {
        auto st = std::make_unique<korva_stmt>();
        st->db = db;
        // The whole text goes to the server, so that one holding a NUL is refused there
        // rather than cut short at it.
        st->statement = db->session->prepare(
            bytes < 0 ? std::string_view(sql) : std::string_view(sql, static_cast<size_t>(bytes)));
        for (int i = 0; i < st->statement->columnCount(); ++i)
            st->names.push_back(st->statement->columnName(i));
        db->statements.insert(st.get());
        *out = st.release();
        return static_cast<int>(KORVA_OK);
    });
} catch (...) {
    recordError(db);
    return KORVA_ERROR;
}

int korva_bind_count(korva_stmt* st)
try {
    return st ? static_cast<int>(st->statement->bindNames().size()) : 0;
} catch (...) {
    recordError(owner(st));
    return 0;
}

const char* korva_bind_name(korva_stmt* st, int index)
try {
    if (!st || index < 0 || index >= korva_bind_count(st))
        return nullptr;
    return st->statement->bindNames()[static_cast<size_t>(index)].c_str();
} catch (...) {
    recordError(owner(st));
    return nullptr;
}

int korva_bind_null(korva_stmt* st, const char* name)
{
    return bindValue(st, name, Value());
}

int korva_bind_int64(korva_stmt* st, const char* name, int64_t value)
{
    return bindValue(st, name, Value(value));
}

int korva_bind_double(korva_stmt* st, const char* name, double value)
{
    return bindValue(st, name, Value(value));
}

int korva_bind_text(korva_stmt* st, const char* name, const char* utf8, int bytes)
try {
    if (!utf8)
        return bindValue(st, name, Value());
    return bindValue(
        st, name,
        Value(bytes < 0 ? std::string(utf8) : std::string(utf8, static_cast<size_t>(bytes))));
} catch (...) {
    recordError(owner(st));
    return KORVA_ERROR;
}

int korva_bind_datetime(korva_stmt* st, const char* name, double days)
try {
    if (st && !validDays(days)) {
        st->db->error = korva::sql::Error::format(1841, kDateRange);
        return KORVA_ERROR;
    }
    return bindValue(st, name, days <= 0 ? Value() : Value::date(days));
} catch (...) {
    recordError(owner(st));
    return KORVA_ERROR;
}

int korva_bind_blob(korva_stmt* st, const char* name, const void* data, int bytes)
try {
    if (!data || bytes < 0)
        return bindValue(st, name, Value());
    const auto* p = static_cast<const unsigned char*>(data);
    return bindValue(st, name, Value(korva::server::Blob(p, p + bytes)));
} catch (...) {
    recordError(owner(st));
    return KORVA_ERROR;
}

int korva_step(korva_stmt* st)
{
    if (!st)
        return KORVA_MISUSE;
    return guarded(
        st->db, [&] { return static_cast<int>(st->statement->step() ? KORVA_ROW : KORVA_DONE); });
}

int korva_reset(korva_stmt* st)
try {
    if (!st)
        return KORVA_MISUSE;
    st->statement->reset();
    return KORVA_OK;
} catch (...) {
    recordError(owner(st));
    return KORVA_ERROR;
}

int korva_finalize(korva_stmt* st)
try {
    if (!st)
        return KORVA_OK;
    st->db->statements.erase(st);
    delete st;
    return KORVA_OK;
} catch (...) {
    recordError(owner(st));
    return KORVA_ERROR;
}

int korva_column_count(korva_stmt* st)
{
    return st ? static_cast<int>(st->names.size()) : 0;
}

const char* korva_column_name(korva_stmt* st, int col)
try {
    return validColumn(st, col) ? st->names[static_cast<size_t>(col)].c_str() : nullptr;
} catch (...) {
    recordError(owner(st));
    return nullptr;
}

int korva_column_decltype(korva_stmt* st, int col)
try {
    return validColumn(st, col) ? st->statement->columnDeclaredType(col) : KORVA_NULL;
} catch (...) {
    recordError(owner(st));
    return KORVA_NULL;
}

int korva_column_type(korva_stmt* st, int col)
try {
    return validColumn(st, col) ? st->statement->columnType(col) : KORVA_NULL;
} catch (...) {
    recordError(owner(st));
    return KORVA_NULL;
}

int64_t korva_column_int64(korva_stmt* st, int col)
try {
    return validColumn(st, col) ? st->statement->columnInt64(col) : 0;
} catch (...) {
    recordError(owner(st));
    return 0;
}

double korva_column_double(korva_stmt* st, int col)
try {
    return validColumn(st, col) ? st->statement->columnDouble(col) : 0.0;
} catch (...) {
    recordError(owner(st));
    return 0.0;
}

const char* korva_column_text(korva_stmt* st, int col)
try {
    return validColumn(st, col) ? st->statement->columnText(col) : nullptr;
} catch (...) {
    recordError(owner(st));
    return nullptr;
}

const void* korva_column_blob(korva_stmt* st, int col)
try {
    return validColumn(st, col) ? st->statement->columnBlob(col) : nullptr;
} catch (...) {
    recordError(owner(st));
    return nullptr;
}

int korva_column_bytes(korva_stmt* st, int col)
try {
    return validColumn(st, col) ? st->statement->columnBytes(col) : 0;
} catch (...) {
    recordError(owner(st));
    return 0;
}

int korva_changes(korva_db* db)
try {
    return db && db->session ? db->session->changes() : 0;
} catch (...) {
    recordError(db);
    return 0;
}

int korva_set_sysdate(korva_db* db, double days)
try {
    if (!db || !db->session)
        return KORVA_MISUSE;
    if (!validDays(days)) {
        db->error = korva::sql::Error::format(1841, kDateRange);
        return KORVA_ERROR;
    }
    if (days <= 0)
        db->session->setClock(nullptr);
    else
        db->session->setClock([days] { return days; });
    return KORVA_OK;
} catch (...) {
    recordError(db);
    return KORVA_ERROR;
}

int64_t korva_database_size_estimate(int mode, int scale)
{
    return korva::server::expectedDatabaseBytes(static_cast<korva::server::SeedMode>(mode), scale);
}

int korva_create_database(const char* path, int mode, int scale, char* err, int errBytes)
{
    return korva_create_database_ex(path, mode, scale, nullptr, err, errBytes);
}

int korva_create_database_ex(const char* path, int mode, int scale,
                             const korva_create_reporter* reporter, char* err, int errBytes)
{
    auto report = [&](const std::string& msg) {
        if (err && errBytes > 0) {
            std::snprintf(err, static_cast<size_t>(errBytes), "%s", msg.c_str());
        }
    };
    const bool replace = (mode & KORVA_CREATE_REPLACE) != 0;
    mode &= ~KORVA_CREATE_REPLACE;
    if (!path || mode < 0 || mode > 2 || (mode == 2 && scale < 1)) {
        report("ORA-01119: error in creating database file: invalid arguments");
        return KORVA_MISUSE;
    }
    try {
        korva::server::CreationReporter told;
        if (reporter && reporter->removed)
            told.removedLeftover = [reporter](const std::string& file) {
                reporter->removed(reporter->context, file.c_str());
            };
        if (reporter && reporter->progress) {
            told.building = [reporter](int64_t done, int64_t total) {
                reporter->progress(reporter->context, KORVA_CREATE_BUILDING, done, total);
            };
            told.finishing = [reporter] {
                reporter->progress(reporter->context, KORVA_CREATE_FINISHING, 0, 0);
            };
        }
        korva::server::createDatabase(path, static_cast<korva::server::SeedMode>(mode), scale, told,
                                      replace);
        report("");
        return KORVA_OK;
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("ORA-00600: internal error while creating the database");
    }
    return KORVA_ERROR;
}

} // extern "C"
