// One Oracle-dialect statement on a PostgreSQL connection: its translated steps, binds by name
// sent as positional parameters, and for a query a server-side cursor read in batches, so the
// first rows arrive before the last is read.
#pragma once

#include "../engine/backend.h"
#include "pg_connection.h"

#include <map>

namespace korva::server {

class PgStatement : public Cursor
{
public:
    PgStatement(PgConnection& connection, sql::Translation translation);
    ~PgStatement() override;

    const std::vector<std::string>& bindNames() const override { return m_translation.binds; }
    bool bind(const std::string& name, const Value& value) override;
    bool step() override;
    void reset() override;

    int columnCount() const override { return static_cast<int>(m_columns.size()); }
    std::string columnName(int col) const override;
    int columnDeclaredType(int col) const override;
    int columnType(int col) override;
    int64_t columnInt64(int col) override;
    double columnDouble(int col) override;
    const char* columnText(int col) override;
    const void* columnBlob(int col) override;
    int columnBytes(int col) override;

private:
    struct Column
    {
        std::string name;
        unsigned type = 0; // as compiled at prepare
        int modifier = -1;
        unsigned valueType = 0; // of the current rows
        bool fromTable = false; // a table's column, not a computed value
    };
    bool isQuery() const;
    // Compiles a step: its errors, its result columns, the types of binds it leaves open.
    PgResult compile(size_t index);
    PgParams params(size_t index) const;
    // The query's text to run: with its answer sets joined, or reading the routines row by row
    // where PostgreSQL plans that for less (a query over a few keys, for which a set would read
    // whole tables).
    const std::string& cheaperText(const sql::Step& query, const PgParams& params);
    void runSteps();
    void runStep(size_t index);
    bool nextRow();
    void closeCursor() noexcept;
    // The query's rows are over (or failed): its cursor closes and it no longer holds the
    // connection's transaction, which commits when it was the last.
    void finish(bool failing);
    const char* raw(int col) const; // null for NULL or no row
    std::optional<double> days(int col) const;

    PgConnection& m_connection;
    sql::Translation m_translation;
    std::vector<Column> m_columns;
    std::map<std::string, Value> m_values;
    // Per step, bind types fixed at prepare; empty: PostgreSQL infers them per run.
    std::vector<std::vector<unsigned>> m_stepTypes;
    // Per step, the types PostgreSQL read the binds as at prepare.
    std::vector<std::vector<unsigned>> m_readTypes;
    double m_clock = 0;
    enum class State
    {
        Ready,
        Rows,
        Done
    } m_state = State::Ready;
    std::string m_cursor;   // the open server-side cursor, "" when none
    bool m_counted = false; // this query holds the connection's transaction open
    bool m_lastBatch = false;
    int m_batchSize = 0;
    PgResult m_batch;
    int m_row = -1;
    std::vector<std::string> m_texts; // per column: texts and blobs read from the current row
};

} // namespace korva::server
