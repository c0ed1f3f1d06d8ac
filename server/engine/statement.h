// One prepared Oracle-dialect statement of a session: its translation into target steps,
// its binds by name (one value for every occurrence), and the result of its query step.
#pragma once

#include "../dialect/translator.h"
#include "value.h"

#include <map>
#include <string>
#include <vector>

struct sqlite3_stmt;
struct sqlite3_value;

namespace korva::server {

class Session;

class Statement
{
public:
    Statement(Session& session, sql::Translation translation);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const std::vector<std::string>& bindNames() const { return m_translation.binds; }
    // Name without ':', matched without case. Returns false for a name the statement lacks.
    bool bind(const std::string& name, const Value& value);
    void clearBinds() { m_values.clear(); }

    // Runs to the next row: true while rows come, false when done. Throws sql::Error.
    bool step();
    void reset();

    bool hasResult() const;
    int columnCount() const;
    std::string columnName(int col) const;
    bool columnIsDate(int col) const; // declared DATE, or a date value in the current row
    // The same for the current row's value of the column, already at hand.
    bool valueIsDate(int col, sqlite3_value* value) const;
    int columnType(int col) const;    // SQLite's type of the current row's value
    Value column(int col) const;
    sqlite3_stmt* resultStatement() const { return m_result; }

private:
    sqlite3_stmt* prepared(size_t step);
    void applyBinds(sqlite3_stmt* st, const sql::Step& step);
    void runStep(size_t index);

    Session& m_session;
    sql::Translation m_translation;
    std::vector<sqlite3_stmt*> m_prepared;
    sqlite3_stmt* m_result = nullptr; // the query step, when there is one
    std::vector<bool> m_declaredDate; // per column of the query step
    std::map<std::string, Value> m_values;
    enum class State
    {
        Ready,
        Rows,
        Done
    } m_state = State::Ready;
    bool m_savepoint = false;
    double m_clock = 0;
};

} // namespace korva::server
