// What the C API needs of a server session, whichever engine holds the data: the embedded
// SQLite session (sqlite_backend.h) or a PostgreSQL connection (server/postgres). Every call
// may throw korva::sql::Error; the C boundary turns that into a status and korva_errmsg.
#pragma once

#include "value.h"

#include "korva/dbi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korva::server {

// One prepared Oracle-dialect statement. Column types are the C API's korva_type values.
class Cursor
{
public:
    virtual ~Cursor() = default;

    virtual const std::vector<std::string>& bindNames() const = 0;
    // Name without ':', matched without case; false for a name the statement lacks.
    virtual bool bind(const std::string& name, const Value& value) = 0;
    // true while rows come, false when done.
    virtual bool step() = 0;
    virtual void reset() = 0;

    virtual int columnCount() const = 0;
    virtual std::string columnName(int col) const = 0;
    virtual int columnDeclaredType(int col) const = 0;
    // The current row's value as the C API hands it out; the pointers stay valid until the
    // next step, reset or text read of the same column.
    virtual int columnType(int col) = 0;
    virtual int64_t columnInt64(int col) = 0;
    virtual double columnDouble(int col) = 0;
    virtual const char* columnText(int col) = 0; // null for NULL
    virtual const void* columnBlob(int col) = 0;
    virtual int columnBytes(int col) = 0;
    // The first count columns at once, as the readers above give them.
    virtual void readRow(korva_value* values, int count);
};

class Connection
{
public:
    virtual ~Connection() = default;
    virtual const std::string& user() const = 0;
    // Throws sql::Error (ORA-00911 for a text holding a NUL, the translator's refusals, the
    // engine's compile errors).
    virtual std::unique_ptr<Cursor> prepare(std::string_view oracleSql) = 0;
    // Rows changed by the last DML statement.
    virtual int changes() = 0;
    // The clock behind SYSDATE; null returns to the real clock.
    virtual void setClock(std::function<double()> clock) = 0;
};

// Opens the session a SERVER NAME names: a PostgreSQL connection string or URI
// (isPostgresName), else a database file. user is in capitals. Throws sql::Error.
std::unique_ptr<Connection> openConnection(const std::string& name, const std::string& user);

} // namespace korva::server
