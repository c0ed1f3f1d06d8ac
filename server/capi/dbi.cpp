// The C boundary of the server (include/korva/dbi.h): handles, status codes and a last-error
// text per connection and thread. Nothing thrown inside crosses it. The server's session is not
// made for two threads at once, so every call holds its connection's lock: a host may read a
// statement on one thread while another thread uses the same connection.
#include "korva/dbi.h"

#include "../data/database_creator.h"
#include "../dialect/translator.h"
#include "../engine/backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

using korva::server::Value;

struct korva_db
{
    std::recursive_mutex mutex;
    std::unique_ptr<korva::server::Connection> session;
    // The last error of each thread that failed a call, newest last: a thread's message is not
    // overwritten by another thread's failure before it reads it.
    // A list, so that a message stays where korva_errmsg pointed while other threads fail.
    std::list<std::pair<std::thread::id, std::string>> errors;
    std::set<korva_stmt*> statements;
};

struct korva_stmt
{
    korva_db* db;
    std::unique_ptr<korva::server::Cursor> statement;
    std::vector<std::string> names;
};

namespace {

// Threads whose last messages a connection keeps; an older thread's message gives way.
constexpr size_t kThreadsWithErrors = 8;

class Lock
{
public:
    explicit Lock(korva_db* db)
    {
        if (db)
            m_lock = std::unique_lock(db->mutex);
    }

private:
    std::unique_lock<std::recursive_mutex> m_lock;
};

// The calling thread's error text on db; called with db's lock held.
std::string& errorOf(korva_db* db)
{
    const std::thread::id self = std::this_thread::get_id();
    auto& errors = db->errors;
    for (auto it = errors.begin(); it != errors.end(); ++it)
        if (it->first == self) {
            errors.splice(errors.end(), errors, it);
            return errors.back().second;
        }
    if (errors.size() >= kThreadsWithErrors)
        errors.pop_front();
    return errors.emplace_back(self, std::string()).second;
}

void setError(korva_db* db, std::string message)
{
    Lock lock(db);
    errorOf(db) = std::move(message);
}

// Keeps the exception being handled as the connection's error text. Called only from a catch
// handler; never throws itself, since it runs where nothing may leave the library.
void recordError(korva_db* db) noexcept
{
    if (!db)
        return;
    const std::lock_guard lock(db->mutex);
    std::string* error = nullptr;
    try {
        error = &errorOf(db);
    } catch (...) {
        return; // no room even for the slot: the call's status still tells the failure
    }
    try {
        throw;
    } catch (const std::bad_alloc&) {
        // Oracle's code for a server process out of memory, rather than the library's
        // "std::bad_alloc".
        try {
            *error = "ORA-04030: out of process memory: the statement needs more memory "
                     "than the process may take";
        } catch (...) {
            error->clear();
        }
    } catch (const std::exception& e) {
        try {
            const std::string_view what = e.what();
            *error = what.rfind("ORA-", 0) == 0
                         ? std::string(what)
                         : "ORA-00600: internal error in the KORVA server: " + std::string(what);
        } catch (...) {
            error->clear();
        }
    } catch (...) {
        try {
            *error = "ORA-00600: internal error in the KORVA server";
        } catch (...) {
            error->clear();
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
    Lock lock(st->db);
    return guarded(st->db, [&] {
        if (!st->statement->bind(name, v)) {
            setError(st->db, korva::sql::Error::format(
                1036, std::string("illegal variable name/number :") + name));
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
        setError(db.get(), korva::sql::Error::format(
            1017, "invalid username/password; logon denied (no user name)"));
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
    {
        Lock lock(db);
        for (korva_stmt* st : db->statements)
            delete st;
        db->statements.clear();
    }
    delete db;
    return KORVA_OK;
} catch (...) {
    recordError(nullptr);
    return KORVA_ERROR;
}

const char* korva_errmsg(korva_db* db)
try {
    if (!db)
        return "ORA-03114: not connected to ORACLE";
    Lock lock(db);
    return errorOf(db).c_str();
} catch (...) {
    return "ORA-04030: out of process memory";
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
    Lock lock(db);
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
    Lock lock(owner(st));
    return st ? static_cast<int>(st->statement->bindNames().size()) : 0;
} catch (...) {
    recordError(owner(st));
    return 0;
}

const char* korva_bind_name(korva_stmt* st, int index)
try {
    Lock lock(owner(st));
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
        setError(st->db, korva::sql::Error::format(1841, kDateRange));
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
    Lock lock(st->db);
    return guarded(
        st->db, [&] { return static_cast<int>(st->statement->step() ? KORVA_ROW : KORVA_DONE); });
}

int korva_reset(korva_stmt* st)
try {
    if (!st)
        return KORVA_MISUSE;
    Lock lock(st->db);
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
    Lock lock(st->db);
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
    Lock lock(owner(st));
    return validColumn(st, col) ? st->statement->columnDeclaredType(col) : KORVA_NULL;
} catch (...) {
    recordError(owner(st));
    return KORVA_NULL;
}

int korva_column_type(korva_stmt* st, int col)
try {
    Lock lock(owner(st));
    return validColumn(st, col) ? st->statement->columnType(col) : KORVA_NULL;
} catch (...) {
    recordError(owner(st));
    return KORVA_NULL;
}

int64_t korva_column_int64(korva_stmt* st, int col)
try {
    Lock lock(owner(st));
    return validColumn(st, col) ? st->statement->columnInt64(col) : 0;
} catch (...) {
    recordError(owner(st));
    return 0;
}

double korva_column_double(korva_stmt* st, int col)
try {
    Lock lock(owner(st));
    return validColumn(st, col) ? st->statement->columnDouble(col) : 0.0;
} catch (...) {
    recordError(owner(st));
    return 0.0;
}

const char* korva_column_text(korva_stmt* st, int col)
try {
    Lock lock(owner(st));
    return validColumn(st, col) ? st->statement->columnText(col) : nullptr;
} catch (...) {
    recordError(owner(st));
    return nullptr;
}

const void* korva_column_blob(korva_stmt* st, int col)
try {
    Lock lock(owner(st));
    return validColumn(st, col) ? st->statement->columnBlob(col) : nullptr;
} catch (...) {
    recordError(owner(st));
    return nullptr;
}

int korva_column_bytes(korva_stmt* st, int col)
try {
    Lock lock(owner(st));
    return validColumn(st, col) ? st->statement->columnBytes(col) : 0;
} catch (...) {
    recordError(owner(st));
    return 0;
}

int korva_row_values(korva_stmt* st, korva_value* values, int count)
try {
    if (!st || (!values && count > 0) || count < 0)
        return -1;
    Lock lock(st->db);
    const int n = std::min(count, static_cast<int>(st->names.size()));
    st->statement->readRow(values, n);
    return n;
} catch (...) {
    recordError(owner(st));
    return -1;
}

int korva_changes(korva_db* db)
try {
    Lock lock(db);
    return db && db->session ? db->session->changes() : 0;
} catch (...) {
    recordError(db);
    return 0;
}

int korva_set_sysdate(korva_db* db, double days)
try {
    if (!db || !db->session)
        return KORVA_MISUSE;
    Lock lock(db);
    if (!validDays(days)) {
        setError(db, korva::sql::Error::format(1841, kDateRange));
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
