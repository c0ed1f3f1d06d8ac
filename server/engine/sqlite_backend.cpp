// The column readers follow SQLite's own conversions (an integer read as a double, a real read
// as an integer); only the texts of numbers and dates are the server's.
#include "sqlite_backend.h"

#include "../data/database_mark.h"
#include "oracle_format.h"
#include "session.h"

#include "base/decimal.h"
#include "korva/dbi.h"

#include <sqlite3.h>

namespace korva::server {
namespace {

class SqliteCursor : public Cursor
{
public:
    explicit SqliteCursor(std::unique_ptr<Statement> statement)
        : m_statement(std::move(statement)),
          m_texts(static_cast<size_t>(m_statement->columnCount()))
    {
    }

    const std::vector<std::string>& bindNames() const override { return m_statement->bindNames(); }
    bool bind(const std::string& name, const Value& value) override
    {
        return m_statement->bind(name, value);
    }
    bool step() override { return m_statement->step(); }
    void reset() override { m_statement->reset(); }

    int columnCount() const override { return m_statement->columnCount(); }
    std::string columnName(int col) const override { return m_statement->columnName(col); }

    int columnDeclaredType(int col) const override
    {
        if (m_statement->columnIsDate(col))
            return KORVA_DATETIME;
        const char* decl = sqlite3_column_decltype(row(), col);
        if (!decl)
            return KORVA_NULL;
        std::string d = decl;
        for (auto& c : d)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        if (d.find("CHAR") != std::string::npos || d.find("TEXT") != std::string::npos ||
            d.find("CLOB") != std::string::npos)
            return KORVA_TEXT;
        if (d.find("BLOB") != std::string::npos)
            return KORVA_BLOB;
        if (d.find("INT") != std::string::npos)
            return KORVA_INTEGER;
        if (d.rfind("NUMBER(", 0) == 0 && d.find(',') == std::string::npos)
            return KORVA_INTEGER; // NUMBER(p): whole numbers
        return KORVA_NUMBER;
    }

    // As column(col) would type the value, without copying it.
    int columnType(int col) override
    {
        if (m_statement->columnType(col) == SQLITE_NULL)
            return KORVA_NULL; // also before the first row and after the last
        return typeOf(col, sqlite3_column_value(row(), col));
    }
    int64_t columnInt64(int col) override { return sqlite3_column_int64(row(), col); }
    double columnDouble(int col) override { return sqlite3_column_double(row(), col); }

    const char* columnText(int col) override
    {
        sqlite3_stmt* s = row();
        switch (sqlite3_column_type(s, col)) {
        case SQLITE_NULL:
            return nullptr;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            return reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        default: {
            std::string& buf = m_texts[static_cast<size_t>(col)];
            const double v = sqlite3_column_double(s, col);
            if (m_statement->columnIsDate(col))
                buf = formatDate(v, "YYYY-MM-DD HH24:MI:SS");
            else if (sqlite3_column_type(s, col) == SQLITE_INTEGER)
                buf = std::to_string(static_cast<long long>(sqlite3_column_int64(s, col)));
            else
                buf = korva::plainText(v); // 0.1 + 0.2 reads "0.3"
            return buf.c_str();
        }
        }
    }
    const void* columnBlob(int col) override { return sqlite3_column_blob(row(), col); }
    int columnBytes(int col) override { return sqlite3_column_bytes(row(), col); }

    // columnType and its reader in one pass over each column's value, without the text of a
    // number or date.
    void readRow(korva_value* values, int count) override
    {
        sqlite3_stmt* s = row();
        for (int col = 0; col < count; ++col) {
            korva_value& v = values[col];
            v = korva_value{};
            sqlite3_value* value = sqlite3_column_value(s, col);
            v.type = typeOf(col, value);
            switch (v.type) {
            case KORVA_INTEGER:
                v.integer = sqlite3_value_int64(value);
                break;
            case KORVA_NUMBER:
            case KORVA_DATETIME:
                v.number = sqlite3_value_double(value);
                break;
            case KORVA_TEXT:
                v.data = sqlite3_value_text(value);
                v.bytes = sqlite3_value_bytes(value);
                break;
            case KORVA_BLOB:
                v.data = sqlite3_value_blob(value);
                v.bytes = sqlite3_value_bytes(value);
                break;
            default:
                break;
            }
        }
    }

private:
    sqlite3_stmt* row() const { return m_statement->resultStatement(); }

    int typeOf(int col, sqlite3_value* value) const
    {
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return m_statement->valueIsDate(col, value) ? KORVA_DATETIME : KORVA_INTEGER;
        case SQLITE_FLOAT:
            return m_statement->valueIsDate(col, value) ? KORVA_DATETIME : KORVA_NUMBER;
        case SQLITE_TEXT:
            return KORVA_TEXT;
        case SQLITE_BLOB:
            return KORVA_BLOB;
        default:
            return KORVA_NULL;
        }
    }

    std::unique_ptr<Statement> m_statement;
    std::vector<std::string> m_texts; // texts of non-text values, per column
};

class SqliteConnection : public Connection
{
public:
    explicit SqliteConnection(std::unique_ptr<Session> session) : m_session(std::move(session)) {}

    const std::string& user() const override { return m_session->user(); }
    std::unique_ptr<Cursor> prepare(std::string_view oracleSql) override
    {
        return std::make_unique<SqliteCursor>(m_session->prepare(oracleSql));
    }
    int changes() override { return sqlite3_changes(m_session->handle()); }
    void setClock(std::function<double()> clock) override { m_session->setClock(std::move(clock)); }

private:
    std::unique_ptr<Session> m_session;
};

} // namespace

std::unique_ptr<Connection> openSqliteConnection(const std::string& path, const std::string& user)
{
    auto session = Session::open(path, user);
    requireCompleteDatabase(session->handle(), path);
    return std::make_unique<SqliteConnection>(std::move(session));
}

} // namespace korva::server
