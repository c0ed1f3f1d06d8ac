#include "pg_statement.h"

#include "../engine/oracle_format.h"
#include "pg_values.h"

#include "base/decimal.h"
#include "korva/dbi.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace korva::server {
namespace {

// PostgreSQL's type OIDs (pg_type.dat) that the readers tell apart.
enum : unsigned
{
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// The first rows of a report come after a small batch; later batches grow to spare round trips.
constexpr int kFirstBatch = 100;
constexpr int kLargestBatch = 5000;

bool isInteger(unsigned t)
{
    return t == kInt2 || t == kInt4 || t == kInt8 || t == kOid || t == kBool;
}

bool isDate(unsigned t)
{
    return t == kDate || t == kTimestamp || t == kTimestampTz;
}

bool isNumber(unsigned t)
{
    return t == kNumeric || t == kInt2 || t == kInt4 || t == kInt8 || t == kFloat4 || t == kFloat8;
}

// The session's national settings, as SET_NLS_PARAMETERS left them on the server.
NlsSettings sessionNls(PgConnection& connection)
{
    PgResult r = connection.run("SELECT current_setting('korva.nls_decimal', true), "
                                "current_setting('korva.nls_date_format', true)");
    NlsSettings nls;
    const std::string decimal = PQgetvalue(r.get(), 0, 0);
    if (!decimal.empty())
        nls.decimal = decimal[0];
    if (const char* format = PQgetvalue(r.get(), 0, 1); *format)
        nls.dateFormat = format;
    return nls;
}

// A number in the session's format, or in plain notation with a '.', which the embedded
// server's NUMBER columns take as they are.
double nlsNumber(const std::string& text, const NlsSettings& nls)
{
    try {
        return parseNumber(text, nls);
    } catch (const sql::Error&) {
        if (nls.decimal == '.')
            throw;
        return parseNumber(text, NlsSettings{});
    }
}

// A date in the session's format, with or without the time of day.
double nlsDate(const std::string& text, const NlsSettings& nls)
{
    try {
        return parseDate(text, nls.dateFormat + " HH24:MI:SS");
    } catch (const sql::Error&) {
        return parseDate(text, nls.dateFormat);
    }
}

// A numeric's value when it is whole and fits 64 bits ("3.00" is 3), as SQLite keeps it.
std::optional<int64_t> wholeValue(const char* v)
{
    const std::string plain = plainNumeric(v);
    int64_t out = 0;
    const char* end = plain.data() + plain.size();
    const auto r = std::from_chars(plain.data(), end, out);
    if (r.ec != std::errc() || r.ptr != end)
        return std::nullopt;
    return out;
}

std::string lower(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

PgStatement::PgStatement(PgConnection& connection, sql::Translation translation)
    : m_connection(connection), m_translation(std::move(translation)),
      m_stepTypes(m_translation.steps.size()), m_readTypes(m_translation.steps.size())
{
    // Every step compiles now, so that a bad name fails at prepare, as Oracle compiles a whole
    // block before it runs it (a block holds no DDL that a later step could need).
    for (size_t i = 0; i < m_translation.steps.size(); ++i) {
        const auto kind = m_translation.steps[i].kind;
        if (kind != sql::Step::Kind::Query && kind != sql::Step::Kind::Dml &&
            kind != sql::Step::Kind::Call)
            continue;
        const PgResult described = compile(i);
        if (!isQuery())
            continue;
        for (int c = 0; c < PQnfields(described.get()); ++c)
            m_columns.push_back({PQfname(described.get(), c), PQftype(described.get(), c),
                                 PQfmod(described.get(), c), PQftype(described.get(), c),
                                 PQftable(described.get(), c) != 0});
        // The columns of a '*' carry the tables' lower-case names; Oracle's are capitals. Only
        // a table's column can come from a '*' (a computed one carries its alias as written).
        if (m_translation.steps[i].starColumns)
            for (Column& c : m_columns)
                if (c.fromTable && std::none_of(c.name.begin(), c.name.end(),
                                                [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
                    for (char& ch : c.name)
                        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        m_texts.resize(m_columns.size());
    }
}

PgResult PgStatement::compile(size_t index)
{
    const sql::Step& step = m_translation.steps[index];
    std::vector<unsigned>& types = m_stepTypes[index];
    PgResult described;
    const auto describe = [&] {
        m_connection.statement(false, [&] { described = m_connection.describe(step.text, types); });
    };
    const auto ambiguous = [&] {
        const std::string& state = m_connection.lastSqlstate();
        return !m_connection.lost() && (state == "42725" || state == "42P18" || state == "42P08");
    };
    try {
        describe();
    } catch (const sql::Error&) {
        if (!ambiguous())
            throw;
        // A bind whose type nothing in the statement fixes (:a + :b), or that two places read
        // as two types (:t + 1 and 'L-' || :t), is a number, as Oracle reads it: the binds are
        // made numbers one by one until the statement compiles, and a text bound to one of
        // them then reads as a number too. A bind that cannot be a number (compared with a
        // date or a text elsewhere) is tried as a date, else left for the statement to type.
        // A date bound at run time goes as a date whatever was guessed here.
        types.assign(step.binds.size(), 0);
        for (size_t i = 0; i < step.binds.size() && !described; ++i) {
            const std::string& name = step.binds[i];
            const std::vector<unsigned> guesses =
                name == sql::kSysdateBind ? std::vector<unsigned>{kTimestamp}
                : name == sql::kUserBind  ? std::vector<unsigned>{kText}
                                          : std::vector<unsigned>{kNumeric, kTimestamp};
            for (unsigned guess : guesses) {
                types[i] = guess;
                try {
                    describe();
                    break;
                } catch (const sql::Error&) {
                    if (m_connection.lost())
                        throw;
                    if (ambiguous())
                        break; // this guess holds; another bind is still open
                    types[i] = 0;
                }
            }
        }
        if (!described)
            throw;
    }
    std::vector<unsigned>& read = m_readTypes[index];
    for (int i = 0; i < PQnparams(described.get()); ++i)
        read.push_back(PQparamtype(described.get(), i));
    return described;
}

PgStatement::~PgStatement()
{
    closeCursor();
    if (m_counted) {
        try {
            m_connection.closeQuery();
        } catch (...) {
            // A commit that fails here has nobody to tell; its writes are not kept.
        }
    }
}

bool PgStatement::isQuery() const
{
    return !m_translation.block && m_translation.steps.size() == 1 &&
           m_translation.steps[0].kind == sql::Step::Kind::Query;
}

bool PgStatement::bind(const std::string& name, const Value& value)
{
    if (value.isReal() && std::isnan(value.real()))
        throw sql::Error(1722, "invalid number: the value bound to :" + name + " is NaN");
    if (value.isReal() && std::isinf(value.real()))
        throw sql::Error(1426, "numeric overflow: the value bound to :" + name + " is infinite");
    const std::string key = lower(name.size() > 1 && name[0] == ':' ? name.substr(1) : name);
    if (std::find(m_translation.binds.begin(), m_translation.binds.end(), key) ==
        m_translation.binds.end())
        return false;
    m_values[key] = value;
    return true;
}

PgParams PgStatement::params(size_t index) const
{
    const sql::Step& step = m_translation.steps[index];
    const std::vector<unsigned>& types = m_stepTypes[index];
    const std::vector<unsigned>& read = m_readTypes[index];
    std::optional<NlsSettings> nls;
    PgParams out;
    for (size_t i = 0; i < step.binds.size(); ++i) {
        const std::string& name = step.binds[i];
        if (name == sql::kSysdateBind) {
            out.add(Value::date(m_clock));
            continue;
        }
        if (name == sql::kUserBind) {
            out.add(Value(m_connection.user()));
            continue;
        }
        const auto it = m_values.find(name);
        if (it == m_values.end())
            throw sql::Error(1008, "not all variables bound (:" + name + ")");
        const Value& v = it->second;
        // A type fixed at prepare holds for numbers and texts; dates and blobs keep theirs.
        const unsigned fixed = i < types.size() ? types[i] : 0;
        const unsigned readAs = fixed ? fixed : (i < read.size() ? read[i] : 0);
        if (v.isText() && !v.text().empty() && (isNumber(readAs) || isDate(readAs))) {
            // A text where the statement reads a number or a date converts by the session's
            // national settings, as Oracle converts it (and the embedded server's session
            // tables): '1,5' and '15/12/2026' with the Brazilian settings.
            if (!nls)
                nls = sessionNls(m_connection);
            out.add(isDate(readAs) ? Value::date(nlsDate(v.text(), *nls))
                                   : Value(nlsNumber(v.text(), *nls)));
        } else {
            out.add(v);
        }
        if (out.types.back() == 0)
            out.types.back() = fixed;
    }
    return out;
}

void PgStatement::runStep(size_t index)
{
    const sql::Step& step = m_translation.steps[index];
    switch (step.kind) {
    case sql::Step::Kind::SetRole:
        m_connection.setRole(step.role, step.password);
        return;
    case sql::Step::Kind::Transaction:
        return; // every statement commits by itself; COMMIT and ROLLBACK have nothing left to do
    default:
        break;
    }
    const PgParams p = params(index);
    PgResult r = m_connection.run(step.text, &p, pgWorkOf(step.text));
    if (step.kind == sql::Step::Kind::Dml) {
        m_connection.setChanges(std::atoi(PQcmdTuples(r.get())));
        m_connection.sessionTablesWritten(step.text);
    }
    if (step.kind == sql::Step::Kind::Ddl)
        m_connection.schemaChanged();
}

void PgStatement::runSteps()
{
    const auto& steps = m_translation.steps;
    // A block is one unit; so is SET ROLE, which clears and writes the session's roles.
    const bool own = m_translation.block || steps.size() > 1 ||
                     (steps.size() == 1 && steps[0].kind == sql::Step::Kind::SetRole);
    m_connection.statement(own, [&] {
        for (size_t i = 0; i < steps.size(); ++i)
            runStep(i);
    });
}

bool PgStatement::step()
{
    if (m_state == State::Done)
        return false;
    if (m_state == State::Ready) {
        m_clock = m_connection.now();
        if (!isQuery()) {
            m_state = State::Done;
            runSteps();
            return false;
        }
        m_connection.analyzeSessionTables();
        m_connection.openQuery();
        m_counted = true;
        m_state = State::Rows;
        try {
            const sql::Step& query = m_translation.steps[0];
            const PgParams p = params(0);
            const std::string& text = cheaperText(query, p);
            const std::string name = m_connection.newCursorName();
            m_connection.statement(false, [&] {
                m_connection.run("DECLARE " + name + " NO SCROLL CURSOR FOR " + text, &p,
                                 PgWork::Read);
            });
            m_cursor = name;
            m_batchSize = kFirstBatch;
            m_lastBatch = false;
            m_batch.reset();
            m_row = -1;
        } catch (...) {
            finish(true);
            throw;
        }
    }
    try {
        if (nextRow())
            return true;
    } catch (...) {
        finish(true);
        throw;
    }
    finish(false);
    return false;
}

namespace {

// The total cost of a plan, from the first line of EXPLAIN: "Node  (cost=0.00..123.45 ...".
double planCost(const PgResult& plan)
{
    if (!plan || PQntuples(plan.get()) < 1)
        return HUGE_VAL;
    const std::string_view line = PQgetvalue(plan.get(), 0, 0);
    const size_t at = line.find("..");
    if (at == std::string_view::npos || line.substr(0, at).find("cost=") == std::string_view::npos)
        return HUGE_VAL;
    double cost = HUGE_VAL;
    const char* first = line.data() + at + 2;
    std::from_chars(first, line.data() + line.size(), cost);
    return cost;
}

} // namespace

const std::string& PgStatement::cheaperText(const sql::Step& query, const PgParams& p)
{
    if (query.perRow.empty() || m_connection.answerSets() == PgConnection::AnswerSets::Always)
        return query.text;
    if (m_connection.answerSets() == PgConnection::AnswerSets::Never)
        return query.perRow;
    double withSets = HUGE_VAL, perRow = HUGE_VAL;
    try {
        m_connection.statement(false, [&] {
            withSets =
                planCost(m_connection.run("EXPLAIN " + query.costedWithSets, &p, PgWork::Read));
            perRow = planCost(m_connection.run("EXPLAIN " + query.perRow, &p, PgWork::Read));
        });
    } catch (const sql::Error&) {
        if (m_connection.lost())
            throw;
        return query.text; // the query itself then says what is wrong
    }
    return perRow < withSets ? query.perRow : query.text;
}

void PgStatement::finish(bool failing)
{
    closeCursor();
    m_batch.reset();
    m_row = -1;
    m_state = State::Done;
    if (!m_counted)
        return;
    m_counted = false;
    if (!failing) {
        m_connection.closeQuery();
        return;
    }
    try {
        m_connection.closeQuery();
    } catch (...) {
        // The statement's own failure is the one to report.
    }
}

bool PgStatement::nextRow()
{
    ++m_row;
    if (m_batch && m_row < PQntuples(m_batch.get()))
        return true;
    if (m_lastBatch)
        return false;
    const int n = m_batchSize;
    m_connection.cursorCommand([&] {
        m_batch = m_connection.run("FETCH " + std::to_string(n) + " FROM " + m_cursor, nullptr,
                                   PgWork::Read);
    });
    m_batchSize = std::min(m_batchSize * 8, kLargestBatch);
    m_row = 0;
    // The values' types as this run made them: a bound date makes "select :d" a timestamp,
    // which the statement alone, compiled at prepare, could not tell.
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i].valueType = PQftype(m_batch.get(), static_cast<int>(i));
    const int got = PQntuples(m_batch.get());
    m_lastBatch = got < n;
    return got > 0;
}

void PgStatement::closeCursor() noexcept
{
    if (m_cursor.empty())
        return;
    const std::string name = std::move(m_cursor);
    m_cursor.clear();
    try {
        m_connection.cursorCommand([&] { m_connection.run("CLOSE " + name); });
    } catch (...) {
        // A cursor the failed transaction took with it, or a connection gone: nothing to close.
    }
}

void PgStatement::reset()
{
    finish(false);
    m_state = State::Ready;
}

std::string PgStatement::columnName(int col) const
{
    return m_columns[static_cast<size_t>(col)].name;
}

int PgStatement::columnDeclaredType(int col) const
{
    const Column& c = m_columns[static_cast<size_t>(col)];
    // As SQLite declares only a table's columns: a computed one is a date once a row shows a
    // date in it, and otherwise has no declared type.
    if (!c.fromTable)
        return m_state == State::Rows && isDate(c.valueType) ? KORVA_DATETIME : KORVA_NULL;
    if (c.type == kNumeric) {
        // numeric(p,s) keeps ((p << 16) | s) + 4; NUMBER(p) holds whole numbers.
        const bool whole = c.modifier >= 4 && ((c.modifier - 4) & 0xffff) == 0;
        return whole ? KORVA_INTEGER : KORVA_NUMBER;
    }
    if (isInteger(c.type))
        return KORVA_INTEGER;
    if (c.type == kFloat4 || c.type == kFloat8)
        return KORVA_NUMBER;
    if (isDate(c.type))
        return KORVA_DATETIME;
    if (c.type == kBytea)
        return KORVA_BLOB;
    return KORVA_TEXT;
}

const char* PgStatement::raw(int col) const
{
    if (m_state != State::Rows || !m_batch || m_row < 0 || m_row >= PQntuples(m_batch.get()) ||
        PQgetisnull(m_batch.get(), m_row, col))
        return nullptr;
    return PQgetvalue(m_batch.get(), m_row, col);
}

std::optional<double> PgStatement::days(int col) const
{
    const char* v = raw(col);
    return v ? timestampDays(v) : std::nullopt;
}

int PgStatement::columnType(int col)
{
    const char* v = raw(col);
    if (!v)
        return KORVA_NULL;
    const unsigned t = m_columns[static_cast<size_t>(col)].valueType;
    if (t == kNumeric)
        return wholeValue(v) ? KORVA_INTEGER : KORVA_NUMBER; // as SQLite stores it
    if (isInteger(t))
        return KORVA_INTEGER;
    if (t == kFloat4 || t == kFloat8)
        return KORVA_NUMBER;
    if (isDate(t))
        return KORVA_DATETIME;
    if (t == kBytea)
        return KORVA_BLOB;
    return KORVA_TEXT;
}

int64_t PgStatement::columnInt64(int col)
{
    const char* v = raw(col);
    if (!v)
        return 0;
    const unsigned t = m_columns[static_cast<size_t>(col)].valueType;
    if (t == kBool)
        return *v == 't';
    if (isDate(t))
        return static_cast<int64_t>(days(col).value_or(0));
    if (const auto whole = wholeValue(v))
        return *whole;
    const double d = std::strtod(v, nullptr);
    // As SQLite reads a real as an integer: toward zero, held within 64 bits.
    if (std::isnan(d))
        return 0;
    if (d >= 9223372036854775807.0)
        return INT64_MAX;
    if (d <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(d);
}

double PgStatement::columnDouble(int col)
{
    const char* v = raw(col);
    if (!v)
        return 0;
    const unsigned t = m_columns[static_cast<size_t>(col)].valueType;
    if (t == kBool)
        return *v == 't';
    if (isDate(t))
        return days(col).value_or(0);
    if (t == kBytea)
        return 0;
    return std::strtod(v, nullptr);
}

const char* PgStatement::columnText(int col)
{
    const char* v = raw(col);
    if (!v)
        return nullptr;
    const unsigned t = m_columns[static_cast<size_t>(col)].valueType;
    std::string& buf = m_texts[static_cast<size_t>(col)];
    if (t == kNumeric) {
        buf = plainNumeric(v); // every digit: no 15-digit cut here
    } else if (t == kFloat4 || t == kFloat8) {
        buf = korva::plainText(std::strtod(v, nullptr));
    } else if (t == kBool) {
        buf = *v == 't' ? "1" : "0";
    } else if (isDate(t)) {
        const auto d = days(col);
        if (!d)
            throw sql::Error(1841, "(full) year must be between -4713 and +9999, and not be 0: "
                                   "the value " +
                                       std::string(v) + " is no date of the years 1 to 9999");
        buf = formatDate(*d, "YYYY-MM-DD HH24:MI:SS");
    } else if (t == kBytea) {
        size_t n = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        if (!bytes)
            throw std::bad_alloc();
        buf.assign(reinterpret_cast<const char*>(bytes), n);
        PQfreemem(bytes);
    } else {
        return v;
    }
    return buf.c_str();
}

const void* PgStatement::columnBlob(int col)
{
    return columnText(col);
}

int PgStatement::columnBytes(int col)
{
    const char* text = columnText(col);
    if (!text)
        return 0;
    const unsigned t = m_columns[static_cast<size_t>(col)].valueType;
    return static_cast<int>(t == kBytea || text == m_texts[static_cast<size_t>(col)].c_str()
                                ? m_texts[static_cast<size_t>(col)].size()
                                : std::strlen(text));
}

} // namespace korva::server
