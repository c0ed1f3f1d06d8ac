// Running one translated statement: binds applied to every step that names them (one value
// at every occurrence), hidden binds (SYSDATE, user) fixed once per execution, PL/SQL blocks
// run atomically under a savepoint.
#include "statement.h"

#include "registry.h"
#include "session.h"
#include "vector_state.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstring>

namespace korva::server {

namespace {

std::string lower(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isQuery(const sql::Translation& t)
{
    return !t.block && t.steps.size() == 1 && t.steps[0].kind == sql::Step::Kind::Query;
}

} // namespace

Statement::Statement(Session& session, sql::Translation translation)
    : m_session(session), m_translation(std::move(translation)),
      m_prepared(m_translation.steps.size(), nullptr)
{
    // A single statement is compiled now, so that a bad name fails at prepare as on Oracle;
    // the steps of a block compile when they run (an earlier step may create what a later uses).
    if (!m_translation.block && m_translation.steps.size() == 1) {
        const auto kind = m_translation.steps[0].kind;
        if (kind == sql::Step::Kind::Query || kind == sql::Step::Kind::Dml)
            prepared(0);
        if (isQuery(m_translation))
            m_result = m_prepared[0];
    }
    // A column's declared type is the statement's, not the row's: read once, not per value.
    for (int col = 0, n = columnCount(); col < n; ++col) {
        const char* decl = sqlite3_column_decltype(m_result, col);
        m_declaredDate.push_back(decl && lower(decl).find("date") != std::string::npos);
    }
}

Statement::~Statement()
{
    for (auto* st : m_prepared)
        sqlite3_finalize(st);
}

sqlite3_stmt* Statement::prepared(size_t i)
{
    if (!m_prepared[i]) {
        const std::string& text = m_translation.steps[i].text;
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(m_session.handle(), text.c_str(),
                                          static_cast<int>(text.size()), &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            throwSqliteError(m_session.handle(), rc);
        }
        m_prepared[i] = st;
    }
    return m_prepared[i];
}

bool Statement::bind(const std::string& name, const Value& value)
{
    // SQLite would keep an infinity as a number no later step can use, and a NaN as NULL.
    if (value.isReal() && std::isnan(value.real()))
        throw sql::Error(1722, "invalid number: the value bound to :" + name + " is NaN");
    if (value.isReal() && std::isinf(value.real()))
        throw sql::Error(1426, "numeric overflow: the value bound to :" + name + " is infinite");
    const std::string key = lower(name.size() > 1 && name[0] == ':' ? name.substr(1) : name);
    for (const auto& b : m_translation.binds) {
        if (b == key) {
            m_values[key] = value;
            return true;
        }
    }
    return false;
}

void Statement::applyBinds(sqlite3_stmt* st, const sql::Step& step)
{
    sqlite3_clear_bindings(st);
    for (const auto& name : step.binds) {
        const std::string marker = ":k_" + name;
        const int idx = sqlite3_bind_parameter_index(st, marker.c_str());
        if (idx == 0)
            continue;
        if (name == sql::kSysdateBind) {
            sqlite3_bind_double(st, idx, m_clock);
            continue;
        }
        if (name == sql::kUserBind) {
            sqlite3_bind_text(st, idx, m_session.user().c_str(), -1, SQLITE_TRANSIENT);
            continue;
        }
        auto it = m_values.find(name);
        if (it == m_values.end())
            throw sql::Error(1008, "not all variables bound (:" + name + ")");
        const Value& v = it->second;
        if (v.isNull() || (v.isText() && v.text().empty()))
            sqlite3_bind_null(st, idx); // an empty text is NULL, as on Oracle
        else if (v.isInteger())
            sqlite3_bind_int64(st, idx, v.integer());
        else if (v.isReal())
            bindNumber(st, idx, v.real());
        else if (v.isDate())
            bindNumber(st, idx, v.dateDays());
        else if (v.isText())
            sqlite3_bind_text(st, idx, v.text().data(), static_cast<int>(v.text().size()),
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_blob(st, idx, v.blob().data(), static_cast<int>(v.blob().size()),
                              SQLITE_TRANSIENT);
    }
}

void Statement::runStep(size_t index)
{
    const sql::Step& step = m_translation.steps[index];
    switch (step.kind) {
    case sql::Step::Kind::SetRole:
        m_session.setRole(step.role, step.password);
        return;
    case sql::Step::Kind::Transaction:
        return; // every statement commits by itself; COMMIT and ROLLBACK have nothing left to do
    default:
        break;
    }
    sqlite3_stmt* st = prepared(index);
    applyBinds(st, step);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        throwSqliteError(m_session.handle(), rc);
    }
    sqlite3_reset(st);
    if (step.kind == sql::Step::Kind::Ddl)
        m_session.schemaChanged();
}

bool Statement::step()
{
    if (m_state == State::Done)
        return false;
    clearUpperVectorState();
    if (m_state == State::Ready) {
        m_clock = m_session.now();
        if (m_result) {
            applyBinds(m_result, m_translation.steps[0]);
            m_state = State::Rows;
        } else {
            sqlite3* db = m_session.handle();
            // A block is one unit. Outside a transaction it takes the write lock up front
            // (waiting on the busy timeout), so a read turning into a write half-way can never
            // meet another process's commit; inside one, a savepoint does.
            const bool atomic = m_translation.steps.size() > 1;
            const bool own = atomic && sqlite3_get_autocommit(db);
            if (own) {
                const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                if (rc != SQLITE_OK)
                    throwSqliteError(db, rc);
            } else if (atomic) {
                sqlite3_exec(db, "SAVEPOINT korva_block", nullptr, nullptr, nullptr);
            }
            try {
                for (size_t i = 0; i < m_translation.steps.size(); ++i)
                    runStep(i);
            } catch (...) {
                if (own) {
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                } else if (atomic) {
                    sqlite3_exec(db, "ROLLBACK TO korva_block", nullptr, nullptr, nullptr);
                    sqlite3_exec(db, "RELEASE korva_block", nullptr, nullptr, nullptr);
                }
                m_state = State::Done;
                throw;
            }
            if (own) {
                const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                if (rc != SQLITE_OK) {
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                    m_state = State::Done;
                    throwSqliteError(db, rc);
                }
            } else if (atomic) {
                sqlite3_exec(db, "RELEASE korva_block", nullptr, nullptr, nullptr);
            }
            m_state = State::Done;
            return false;
        }
    }
    const int rc = sqlite3_step(m_result);
    if (rc == SQLITE_ROW)
        return true;
    m_state = State::Done;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(m_result);
    throwSqliteError(m_session.handle(), rc);
}

void Statement::reset()
{
    if (m_result)
        sqlite3_reset(m_result);
    m_state = State::Ready;
}

bool Statement::hasResult() const
{
    return m_result != nullptr;
}

int Statement::columnCount() const
{
    return m_result ? sqlite3_column_count(m_result) : 0;
}

std::string Statement::columnName(int col) const
{
    const char* name = m_result ? sqlite3_column_name(m_result, col) : nullptr;
    return name ? name : "";
}

bool Statement::columnIsDate(int col) const
{
    if (!m_result || col < 0 || col >= static_cast<int>(m_declaredDate.size()))
        return false;
    if (m_declaredDate[static_cast<size_t>(col)])
        return true;
    if (m_state == State::Rows) {
        sqlite3_value* v = sqlite3_column_value(m_result, col);
        return v && valueIsDate(col, v);
    }
    return false;
}

bool Statement::valueIsDate(int col, sqlite3_value* value) const
{
    const auto c = static_cast<size_t>(col);
    return (c < m_declaredDate.size() && m_declaredDate[c]) ||
           sqlite3_value_subtype(value) == kDateSubtype;
}

int Statement::columnType(int col) const
{
    if (!m_result || m_state != State::Rows)
        return SQLITE_NULL;
    return sqlite3_column_type(m_result, col);
}

Value Statement::column(int col) const
{
    if (!m_result || m_state != State::Rows)
        return {};
    switch (sqlite3_column_type(m_result, col)) {
    case SQLITE_INTEGER:
        if (columnIsDate(col))
            return Value::date(static_cast<double>(sqlite3_column_int64(m_result, col)));
        return Value(static_cast<int64_t>(sqlite3_column_int64(m_result, col)));
    case SQLITE_FLOAT:
        if (columnIsDate(col))
            return Value::date(sqlite3_column_double(m_result, col));
        return Value(sqlite3_column_double(m_result, col));
    case SQLITE_TEXT:
        return Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(m_result, col)),
                                 static_cast<size_t>(sqlite3_column_bytes(m_result, col))));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(m_result, col));
        return Value(Blob(p, p + sqlite3_column_bytes(m_result, col)));
    }
    default:
        return {};
    }
}

} // namespace korva::server
