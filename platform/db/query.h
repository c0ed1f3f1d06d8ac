// A query object: a statement kept as a list of lines, named parameters, and the rows of its
// result held in memory once opened.
//
// The query looks its database component up by alias when it runs, connects it if needed
// (which may run the component's after-connect handler), and reads the whole result at open, so
// no server statement stays open between calls. With a packet size set (setPacketRecords) it
// reads only that many rows at open and keeps the statement open for the rest, which it reads
// as navigation or fetchMore() asks: a list over a large table then costs what has been read.
// With read-ahead on as well, a thread of its own reads the packets after the first while the
// caller takes and shows the ones read (a window that reads a whole large result on). With
// cached updates on, the rows are a local editable copy: field values can change (mark
// columns) and are never written back.
#pragma once

#include "field.h"
#include "fieldtype.h"
#include "param.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

struct korva_db;
struct korva_stmt;
struct korva_value;

namespace korva::db {

class Database;
class RowReader;
class DatabaseRegistry;

class Query : public QObject
{
    Q_OBJECT
public:
    using AfterOpenHandler = std::function<void(Query& query)>;

    explicit Query(const QString& databaseName = {}, QObject* parent = nullptr,
                   DatabaseRegistry* registry = nullptr);
    ~Query() override;

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& alias);

    // The statement, one entry per line; sent joined by line breaks. Edits take effect at the
    // next open or execution.
    QStringList& sql() { return m_sql; }
    const QStringList& sql() const { return m_sql; }
    void setSql(const QStringList& lines);
    QString sqlText() const { return m_sql.join(u'\n'); }

    // The parameter of that name (matched without case), created when new. Values stay with their
    // names when the statement changes. The reference stays valid until clearParams().
    Param& paramByName(const QString& name);
    void clearParams() { m_params.clear(); }

    void open();    // runs the statement and reads its rows; refuses a statement without a result
    void execSql(); // runs a statement, any rows it yields are dropped
    void close();
    bool isActive() const { return m_active; }

    void setAfterOpen(AfterOpenHandler handler) { m_afterOpen = std::move(handler); }

    // Rows read per packet; 0 (the default) reads every row at open. Takes effect at the next open.
    void setPacketRecords(int rows) { m_packetRecords = rows < 0 ? 0 : rows; }
    int packetRecords() const { return m_packetRecords; }
    // With a packet size, whether the rows after the first packet are read on a thread of their
    // own while the caller takes the packets already read. Takes effect at the next open.
    void setReadAhead(bool on) { m_readAhead = on; }
    // Whether every row of the open result has been read; true when closed.
    bool allFetched() const { return m_cursor == nullptr; }
    // Reads up to one more packet (every remaining row without a packet size); returns how many.
    int fetchMore();
    void fetchAll();

    // Row navigation over the held result. recordCount() counts the rows read so far; next()
    // and setRecNo() read on when they reach the end of them, last() reads every row.
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo() const { return m_current; } // 0-based; -1 on an empty result
    void setRecNo(int row);

    int fieldCount() const { return static_cast<int>(m_columns.size()); }
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const; // without case; -1 when absent
    Field field(int index);
    Field fieldByName(const QString& name); // raises when absent

    // Direct access for grids.
    QVariant value(int row, int column) const;
    FieldType fieldType(int column) const;
    QString fieldName(int column) const;

    bool cachedUpdates() const { return m_cachedUpdates; }
    void setCachedUpdates(bool on) { m_cachedUpdates = on; }
    void setValue(int row, int column, const QVariant& value);

signals:
    void opened();
    void closed();
    void currentRowChanged(int row);
    void valueChanged(int row, int column);
    // Rows were appended to the held result after the open (packets read on demand).
    void rowsFetched();

private:
    struct Column
    {
        QString name;
        FieldType type;
    };

    Database* resolveDatabase() const;
    void run(bool readRows);
    // Steps st for up to limit rows (all when limit is 0) into m_rows; true when it is done.
    bool readRows(korva_stmt* st, korva_db* db, int limit);
    void appendRow(const korva_value* values);
    // Takes the reader's next packet into m_rows; true when no rows remain.
    bool takePacket();
    void finishCursor();
    void checkField(int index) const;
    void moveTo(int row);

    QString m_databaseName;
    DatabaseRegistry* m_registry;
    QStringList m_sql;
    std::deque<Param> m_params; // a deque keeps handed-out references valid as names are added
    AfterOpenHandler m_afterOpen;
    bool m_cachedUpdates = false;
    int m_packetRecords = 0;
    bool m_readAhead = false;

    bool m_active = false;
    Database* m_database = nullptr;
    std::vector<Column> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
    korva_stmt* m_cursor = nullptr; // the open statement while rows remain to be read
    korva_db* m_cursorDb = nullptr;
    std::unique_ptr<RowReader> m_reader; // reads the open statement ahead, when asked to
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
};

} // namespace korva::db
