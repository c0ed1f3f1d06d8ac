// The query object: runs its statement through the C API and holds the result rows.
#include "query.h"

#include "database.h"
#include "databaseerror.h"
#include "databaseregistry.h"
#include "rowreader.h"

#include <korva/dbi.h>

#include <algorithm>
#include <memory>

namespace korva::db {

namespace {

struct StatementCloser
{
    void operator()(korva_stmt* st) const { korva_finalize(st); }
};
using Statement = std::unique_ptr<korva_stmt, StatementCloser>;

FieldType fromApiType(int type)
{
    switch (type) {
    case KORVA_INTEGER:
        return FieldType::Integer;
    case KORVA_NUMBER:
        return FieldType::Number;
    case KORVA_TEXT:
        return FieldType::Text;
    case KORVA_DATETIME:
        return FieldType::DateTime;
    case KORVA_BLOB:
        return FieldType::Blob;
    default:
        return FieldType::Null;
    }
}

QVariant toVariant(const korva_value& v)
{
    switch (v.type) {
    case KORVA_INTEGER:
        return QVariant::fromValue<qint64>(v.integer);
    case KORVA_NUMBER:
    case KORVA_DATETIME:
        return v.number;
    case KORVA_TEXT:
        return QString::fromUtf8(static_cast<const char*>(v.data), v.bytes);
    case KORVA_BLOB:
        return QByteArray(static_cast<const char*>(v.data), v.bytes);
    default:
        return QVariant();
    }
}

void check(korva_db* db, int rc)
{
    if (rc != KORVA_OK)
        throw DatabaseError(QString::fromUtf8(korva_errmsg(db)));
}

void bind(korva_db* db, korva_stmt* st, const char* name, const Param& param)
{
    const QVariant v = param.value();
    switch (param.dataType()) {
    case FieldType::Null:
        check(db, korva_bind_null(st, name));
        break;
    case FieldType::Integer:
        check(db, korva_bind_int64(st, name, v.toLongLong()));
        break;
    case FieldType::Number:
        check(db, korva_bind_double(st, name, v.toDouble()));
        break;
    case FieldType::DateTime:
        check(db, korva_bind_datetime(st, name, v.toDouble()));
        break;
    case FieldType::Text: {
        const QByteArray text = v.toString().toUtf8();
        check(db, korva_bind_text(st, name, text.constData(), static_cast<int>(text.size())));
        break;
    }
    case FieldType::Blob: {
        const QByteArray data = v.toByteArray();
        check(db, korva_bind_blob(st, name, data.constData(), static_cast<int>(data.size())));
        break;
    }
    }
}

} // namespace

Query::Query(const QString& databaseName, QObject* parent, DatabaseRegistry* registry)
    : QObject(parent), m_databaseName(databaseName),
      m_registry(registry ? registry : &DatabaseRegistry::global())
{
}

Query::~Query()
{
    close();
}

void Query::setDatabaseName(const QString& alias)
{
    close();
    m_databaseName = alias;
}

void Query::setSql(const QStringList& lines)
{
    close();
    m_sql = lines;
}

Param& Query::paramByName(const QString& name)
{
    for (Param& p : m_params)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return m_params.emplace_back(name);
}

Database* Query::resolveDatabase() const
{
    Database* db = m_registry->find(m_databaseName);
    if (!db)
        throw DatabaseError(
            QStringLiteral("Database alias \"%1\" is not defined").arg(m_databaseName));
    return db;
}

void Query::open()
{
    if (m_active)
        return;
    run(true);
    m_active = true;
    m_database->attach(this);
    moveTo(m_rows.empty() ? -1 : 0);
    emit opened();
    if (m_afterOpen)
        m_afterOpen(*this);
}

void Query::execSql()
{
    run(false);
}

void Query::run(bool readRows)
{
    Database* database = resolveDatabase();
    korva_db* db = database->connection();

    const QByteArray text = sqlText().toUtf8();
    korva_stmt* raw = nullptr;
    // With its length: a NUL inside the text is refused by the server instead of ending it.
    const int rc = korva_prepare_len(db, text.constData(), static_cast<int>(text.size()), &raw);
    Statement st(raw);
    check(db, rc);

    for (int i = 0, n = korva_bind_count(st.get()); i < n; ++i) {
        const char* name = korva_bind_name(st.get(), i);
        const QString qname = QString::fromUtf8(name);
        const auto it = std::find_if(m_params.begin(), m_params.end(), [&](const Param& p) {
            return p.name().compare(qname, Qt::CaseInsensitive) == 0;
        });
        if (it == m_params.end())
            throw DatabaseError(QStringLiteral("No value for parameter \"%1\"").arg(qname));
        bind(db, st.get(), name, *it);
    }

    const int columnCount = korva_column_count(st.get());
    if (readRows && columnCount == 0)
        throw DatabaseError(QStringLiteral("The statement returns no rows to open"));

    if (!readRows) {
        for (;;) {
            const int step = korva_step(st.get());
            if (step == KORVA_DONE)
                return;
            if (step != KORVA_ROW)
                throw DatabaseError(QString::fromUtf8(korva_errmsg(db)));
        }
    }

    std::vector<Column> columns;
    for (int c = 0; c < columnCount; ++c)
        columns.push_back({QString::fromUtf8(korva_column_name(st.get(), c)),
                           fromApiType(korva_column_decltype(st.get(), c))});
    m_columns = std::move(columns);
    m_rows.clear();
    try {
        if (!this->readRows(st.get(), db, m_packetRecords)) {
            m_cursor = st.release();
            m_cursorDb = db;
            if (m_readAhead) {
                try {
                    m_reader =
                        std::make_unique<RowReader>(db, m_cursor, columnCount, m_packetRecords);
                } catch (...) {
                    // No thread to be had: the rows are read here, as without read-ahead.
                }
            }
        }
    } catch (...) {
        m_columns.clear();
        m_rows.clear();
        throw;
    }
    m_database = database;
}

bool Query::readRows(korva_stmt* st, korva_db* db, int limit)
{
    const int columnCount = static_cast<int>(m_columns.size());
    std::vector<korva_value> values(static_cast<size_t>(columnCount));
    for (int read = 0; limit <= 0 || read < limit; ++read) {
        const int step = korva_step(st);
        if (step == KORVA_DONE)
            return true;
        if (step != KORVA_ROW || korva_row_values(st, values.data(), columnCount) != columnCount)
            throw DatabaseError(QString::fromUtf8(korva_errmsg(db)));
        appendRow(values.data());
    }
    return false;
}

void Query::appendRow(const korva_value* values)
{
    std::vector<QVariant>& row = m_rows.emplace_back();
    row.reserve(m_columns.size());
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const korva_value& v = values[c];
        row.push_back(toVariant(v));
        // A computed column has no declared type: the first value decides.
        if (m_columns[c].type == FieldType::Null && v.type != KORVA_NULL)
            m_columns[c].type = fromApiType(v.type);
    }
}

bool Query::takePacket()
{
    RowReader::Packet packet;
    const RowReader::Outcome outcome = m_reader->take(packet);
    if (outcome == RowReader::Outcome::Failed)
        throw DatabaseError(QString::fromUtf8(m_reader->error()));
    const size_t columnCount = m_columns.size();
    for (int r = 0; r < packet.rows; ++r)
        appendRow(packet.values.data() + static_cast<size_t>(r) * columnCount);
    return outcome != RowReader::Outcome::Rows;
}

void Query::finishCursor()
{
    // The reader steps the statement: it stops before the statement goes.
    m_reader.reset();
    if (m_cursor)
        korva_finalize(m_cursor);
    m_cursor = nullptr;
    m_cursorDb = nullptr;
}

int Query::fetchMore()
{
    if (!m_active || !m_cursor)
        return 0;
    const int before = recordCount();
    bool done = false;
    try {
        done = m_reader ? takePacket() : readRows(m_cursor, m_cursorDb, m_packetRecords);
    } catch (...) {
        // The rows read so far stay; the failed rest cannot be read again.
        finishCursor();
        if (recordCount() > before)
            emit rowsFetched();
        throw;
    }
    if (done)
        finishCursor();
    if (recordCount() > before)
        emit rowsFetched();
    return recordCount() - before;
}

void Query::fetchAll()
{
    while (m_active && m_cursor) {
        const int before = recordCount();
        bool done = false;
        try {
            done = m_reader ? takePacket() : readRows(m_cursor, m_cursorDb, 0);
        } catch (...) {
            finishCursor();
            throw;
        }
        if (done)
            finishCursor();
        if (recordCount() > before)
            emit rowsFetched();
    }
}

void Query::close()
{
    if (!m_active)
        return;
    m_active = false;
    finishCursor();
    if (m_database)
        m_database->detach(this);
    m_database = nullptr;
    m_columns.clear();
    m_rows.clear();
    m_current = -1;
    m_eof = m_bof = true;
    emit closed();
}

void Query::moveTo(int row)
{
    m_current = row;
    emit currentRowChanged(row);
}

void Query::first()
{
    m_bof = true;
    m_eof = m_rows.empty();
    moveTo(m_rows.empty() ? -1 : 0);
}

void Query::next()
{
    m_bof = false;
    if (m_current + 1 >= recordCount())
        fetchMore();
    if (m_current + 1 < recordCount())
        moveTo(m_current + 1);
    else
        m_eof = true;
}

void Query::prior()
{
    m_eof = false;
    if (m_current > 0)
        moveTo(m_current - 1);
    else
        m_bof = true;
}

void Query::last()
{
    fetchAll();
    m_eof = true;
    m_bof = m_rows.empty();
    moveTo(recordCount() - 1);
}

void Query::setRecNo(int row)
{
    while (row >= recordCount() && !allFetched())
        fetchMore();
    if (row < 0 || row >= recordCount())
        throw DatabaseError(QStringLiteral("Record %1 is out of range").arg(row));
    m_eof = m_bof = false;
    moveTo(row);
}

QStringList Query::fieldNames() const
{
    QStringList names;
    for (const Column& c : m_columns)
        names << c.name;
    return names;
}

int Query::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fieldCount(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Query::checkField(int index) const
{
    if (!m_active)
        throw DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (index < 0 || index >= fieldCount())
        throw DatabaseError(QStringLiteral("Field index %1 out of range").arg(index));
}

Field Query::field(int index)
{
    checkField(index);
    return Field(this, index);
}

Field Query::fieldByName(const QString& name)
{
    if (!m_active)
        throw DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    const int index = fieldIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Field \"%1\" not found").arg(name));
    return Field(this, index);
}

QVariant Query::value(int row, int column) const
{
    checkField(column);
    if (row < 0 || row >= recordCount())
        return QVariant();
    return m_rows[row][column];
}

FieldType Query::fieldType(int column) const
{
    checkField(column);
    return m_columns[column].type;
}

QString Query::fieldName(int column) const
{
    checkField(column);
    return m_columns[column].name;
}

void Query::setValue(int row, int column, const QVariant& value)
{
    checkField(column);
    if (!m_cachedUpdates)
        throw DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (row < 0 || row >= recordCount())
        throw DatabaseError(QStringLiteral("Record %1 is out of range").arg(row));
    m_rows[row][column] = value;
    emit valueChanged(row, column);
}

} // namespace korva::db
