// Column types as Oracle enforces them: a number written to a NUMBER(p,s) column is rounded to
// s places and refused when more than p - s digits remain before the point (ORA-01438), a text
// longer than a VARCHAR2(n) column is refused (ORA-12899). SQLite stores whatever it is given,
// so every value an INSERT or UPDATE writes to such a column goes through the target's fitting
// function. The rule runs last, on the target's names, with the engine's list of the tables
// that have such columns (SchemaHints); a statement on any other table is left as it is.
//
// INSERT ... VALUES and UPDATE ... SET wrap each value; INSERT ... SELECT reads the query's
// rows through a common table expression and wraps its columns. Not covered: UPDATE of a
// parenthesised column list from a sub-select, "(a, b) = (SELECT ...)". In CREATE TABLE the rule
// writes the Oracle type spellings the target does not read in its own plain form.
#include "rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace korva::sql {

ColumnLimit columnLimit(std::string_view declared)
{
    std::string t;
    for (char c : declared)
        if (c != ' ' && c != '\t')
            t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const size_t open = t.find('(');
    const std::string base = t.substr(0, open);
    ColumnLimit limit;
    if (open == std::string::npos) {
        if (base == "INTEGER" || base == "INT" || base == "SMALLINT") {
            limit.kind = ColumnLimit::Kind::Number;
            limit.precision = 38;
        }
        return limit;
    }
    // The numbers inside the parentheses: "15,2", "*,2", "60BYTE", "60CHAR".
    const char* p = t.data() + open + 1;
    const char* end = t.data() + t.size();
    int first = 0, second = 0;
    bool star = false, hasSecond = false;
    if (p < end && *p == '*') {
        star = true;
        ++p;
    } else {
        const auto r = std::from_chars(p, end, first);
        if (r.ec != std::errc())
            return limit;
        p = r.ptr;
    }
    if (p < end && *p == ',') {
        const auto r = std::from_chars(p + 1, end, second);
        if (r.ec != std::errc())
            return limit;
        hasSecond = true;
    }
    if (base == "NUMBER" || base == "NUMERIC" || base == "DECIMAL" || base == "DEC") {
        if (star && !hasSecond)
            return limit; // NUMBER(*) is NUMBER
        limit.kind = ColumnLimit::Kind::Number;
        limit.precision = star ? 38 : first;
        limit.scale = second;
    } else if (!star && !hasSecond &&
               (base == "VARCHAR2" || base == "VARCHAR" || base == "NVARCHAR2" || base == "CHAR" ||
                base == "NCHAR" || base == "CHARACTER")) {
        limit.kind = ColumnLimit::Kind::Text;
        limit.length = first;
    }
    if (limit.kind == ColumnLimit::Kind::Number && (limit.precision < 1 || limit.precision > 38))
        limit = ColumnLimit(); // not a precision Oracle takes: left to the engine as it is
    return limit;
}

namespace {

using Column = SchemaHints::Column;

int next(const Nodes& seq, int i)
{
    return i < 0 ? -1 : nextSignificant(seq, i);
}

bool isName(const Node& n)
{
    return !n.group && (n.kind == TokenKind::Word || n.kind == TokenKind::QuotedIdent);
}

std::string nameOf(const Node& n)
{
    return n.kind == TokenKind::QuotedIdent ? unquote(n.text) : upper(n.text);
}

// seq[from, to) split at its commas (groups hold their own).
std::vector<std::pair<int, int>> commaParts(const Nodes& seq, int from, int to)
{
    std::vector<std::pair<int, int>> parts;
    int start = from;
    for (int i = from; i < to; ++i)
        if (seq[static_cast<size_t>(i)].isPunct(',')) {
            parts.emplace_back(start, i);
            start = i + 1;
        }
    parts.emplace_back(start, to);
    return parts;
}

bool startsQuery(const Node& n)
{
    if (n.isParen()) {
        const int k = nextSignificant(n.children, 0);
        return k >= 0 && startsQuery(n.children[static_cast<size_t>(k)]);
    }
    return n.isWord("SELECT") || n.isWord("WITH");
}

class Fitter
{
public:
    Fitter(const RuleContext& ctx, const std::string& table) : m_ctx(ctx), m_table(table) {}

    // value, wrapped in the function that fits it to column.
    Nodes fitted(Nodes value, const Column& column) const
    {
        const bool number = column.limit.kind == ColumnLimit::Kind::Number;
        Nodes args = std::move(value);
        auto arg = [&args](TokenKind kind, std::string text) {
            args.push_back(Node::raw(TokenKind::Punct, ","));
            args.push_back(Node::raw(TokenKind::Space, " "));
            args.push_back(Node::raw(kind, std::move(text)));
        };
        if (number) {
            arg(TokenKind::Number, std::to_string(column.limit.precision));
            arg(TokenKind::Number, std::to_string(column.limit.scale));
        } else {
            arg(TokenKind::Number, std::to_string(column.limit.length));
        }
        // The column as Oracle names it in its messages.
        std::string name = "'";
        for (char c : oracleName(m_table) + "." + column.name)
            name += c == '\'' ? std::string("''") : std::string(1, c);
        arg(TokenKind::String, name + "'");
        return {Node::word(number ? m_ctx.target.numberColumnFunction()
                                  : m_ctx.target.textColumnFunction()),
                Node::paren(std::move(args))};
    }

private:
    const RuleContext& m_ctx;
    const std::string& m_table;
};

const Column* limited(const std::vector<Column>& columns, const std::string& name)
{
    for (const Column& c : columns)
        if (c.name == name)
            return c.limit.kind == ColumnLimit::Kind::None ? nullptr : &c;
    return nullptr;
}

// Wraps the parts of a VALUES row that go to limited columns.
void fitRow(Node& row, const std::vector<const Column*>& targets, const Fitter& fit)
{
    Nodes& seq = row.children;
    const auto parts = commaParts(seq, 0, static_cast<int>(seq.size()));
    if (parts.size() != targets.size())
        return; // the engine reports the mismatch
    SeqEdits edits;
    for (size_t k = 0; k < parts.size(); ++k)
        if (targets[k])
            edits.replace(
                parts[k].first, parts[k].second,
                fit.fitted(Nodes(seq.begin() + parts[k].first, seq.begin() + parts[k].second),
                           *targets[k]));
    edits.apply(seq);
}

// INSERT INTO t [(columns)] query becomes
//   WITH KORVA_ROWS(K1, ..., Kn) AS (query)
//   INSERT INTO t [(columns)] SELECT fit(K1), ... FROM KORVA_ROWS
void fitQuery(Nodes& seq, int query, const std::vector<const Column*>& targets, const Fitter& fit)
{
    Nodes rows;
    Nodes select{Node::word(" SELECT ")};
    for (size_t k = 0; k < targets.size(); ++k) {
        const std::string name = "K" + std::to_string(k + 1);
        if (k) {
            rows.push_back(Node::raw(TokenKind::Punct, ","));
            select.push_back(Node::raw(TokenKind::Punct, ","));
        }
        rows.push_back(Node::word(name));
        if (targets[k]) {
            const Nodes call = fit.fitted({Node::word(name)}, *targets[k]);
            select.insert(select.end(), call.begin(), call.end());
        } else {
            select.push_back(Node::word(name));
        }
    }
    select.push_back(Node::word(" FROM KORVA_ROWS"));
    Nodes body(seq.begin() + query, seq.end());
    body.push_back(Node::raw(TokenKind::Space, "\n")); // a closing "--" comment ends here
    Nodes out{Node::word("WITH KORVA_ROWS"), Node::paren(std::move(rows)), Node::word(" AS "),
              Node::paren(std::move(body)), Node::word(" ")};
    out.insert(out.end(), seq.begin(), seq.begin() + query);
    out.insert(out.end(), select.begin(), select.end());
    seq = std::move(out);
}

// The table named after the keyword at `keyword` (INSERT INTO t, UPDATE t), its place in seq
// and its limited columns; none when it is no table with a limited column.
struct LimitedTable
{
    int at = -1;
    std::string name;
    const std::vector<Column>* columns = nullptr;
};

LimitedTable limitedTableAfter(const Nodes& seq, int keyword, const SchemaHints& hints)
{
    const int t = next(seq, keyword + 1);
    if (t < 0 || !isName(seq[static_cast<size_t>(t)]))
        return {};
    std::string table = nameOf(seq[static_cast<size_t>(t)]);
    const auto found = hints.limitedTables.find(table);
    if (found == hints.limitedTables.end())
        return {};
    return {t, std::move(table), &found->second};
}

void fitInsert(Nodes& seq, int into, const SchemaHints& hints, const RuleContext& ctx)
{
    const LimitedTable target = limitedTableAfter(seq, into, hints);
    if (!target.columns)
        return;
    const int t = target.at;
    const std::string& table = target.name;
    const std::vector<Column>& columns = *target.columns;
    int k = next(seq, t + 1);
    if (k >= 0 && seq[static_cast<size_t>(k)].kind == TokenKind::Word &&
        !isReservedWord(upper(seq[static_cast<size_t>(k)].text)))
        k = next(seq, k + 1); // an alias
    std::vector<const Column*> targets;
    if (k >= 0 && seq[static_cast<size_t>(k)].isParen() &&
        !startsQuery(seq[static_cast<size_t>(k)])) {
        const Nodes& list = seq[static_cast<size_t>(k)].children;
        for (const auto& [from, to] : commaParts(list, 0, static_cast<int>(list.size()))) {
            const int last = prevSignificant(list, to - 1);
            if (last < from || !isName(list[static_cast<size_t>(last)]))
                return; // not a column list the rule understands: left to the engine
            targets.push_back(limited(columns, nameOf(list[static_cast<size_t>(last)])));
        }
        k = next(seq, k + 1);
    } else {
        for (const Column& c : columns)
            targets.push_back(c.limit.kind == ColumnLimit::Kind::None ? nullptr : &c);
    }
    if (k < 0 || std::all_of(targets.begin(), targets.end(), [](auto* c) { return !c; }))
        return;
    const Fitter fit(ctx, table);
    if (seq[static_cast<size_t>(k)].isWord("VALUES")) {
        for (int i = k + 1; i < static_cast<int>(seq.size()); ++i) {
            Node& n = seq[static_cast<size_t>(i)];
            if (n.isParen())
                fitRow(n, targets, fit);
            else if (!n.isBlank() && !n.isPunct(','))
                break;
        }
    } else if (startsQuery(seq[static_cast<size_t>(k)]) && ctx.target.fitsQueries()) {
        fitQuery(seq, k, targets, fit);
    }
}

void fitUpdate(Nodes& seq, int update, const SchemaHints& hints, const RuleContext& ctx)
{
    const LimitedTable target = limitedTableAfter(seq, update, hints);
    if (!target.columns)
        return;
    const int t = target.at;
    const std::string& table = target.name;
    int set = t + 1;
    while (set < static_cast<int>(seq.size()) && !seq[static_cast<size_t>(set)].isWord("SET"))
        ++set;
    int end = set + 1;
    while (end < static_cast<int>(seq.size()) && !seq[static_cast<size_t>(end)].isWord("WHERE") &&
           !seq[static_cast<size_t>(end)].isWord("RETURNING"))
        ++end;
    if (set >= static_cast<int>(seq.size()))
        return;
    const Fitter fit(ctx, table);
    SeqEdits edits;
    for (const auto& [from, to] : commaParts(seq, set + 1, end)) {
        const int column = next(seq, from);
        const int equals = column < 0 ? -1 : next(seq, column + 1);
        if (column < 0 || column >= to || !isName(seq[static_cast<size_t>(column)]) || equals < 0 ||
            equals >= to || !seq[static_cast<size_t>(equals)].isOp("="))
            continue;
        const Column* c = limited(*target.columns, nameOf(seq[static_cast<size_t>(column)]));
        if (c)
            edits.replace(equals + 1, to,
                          fit.fitted(Nodes(seq.begin() + equals + 1, seq.begin() + to), *c));
    }
    edits.apply(seq);
}

// INSERT ... VALUES into a session table whose columns convert text by the session's
// national settings (TargetDialect::convertedColumns): each such value wrapped in its function.
void convertSessionValues(Nodes& seq, int into, const RuleContext& ctx)
{
    const int t = next(seq, into + 1);
    if (t < 0 || !isName(seq[static_cast<size_t>(t)]))
        return;
    const auto columns = ctx.target.convertedColumns(nameOf(seq[static_cast<size_t>(t)]));
    if (columns.empty())
        return;
    std::vector<std::string> functions;
    int k = next(seq, t + 1);
    if (k >= 0 && seq[static_cast<size_t>(k)].isParen() &&
        !startsQuery(seq[static_cast<size_t>(k)])) {
        const Nodes& list = seq[static_cast<size_t>(k)].children;
        for (const auto& [from, to] : commaParts(list, 0, static_cast<int>(list.size()))) {
            const int last = prevSignificant(list, to - 1);
            if (last < from || !isName(list[static_cast<size_t>(last)]))
                return;
            const std::string name = nameOf(list[static_cast<size_t>(last)]);
            const auto c = std::find_if(columns.begin(), columns.end(),
                                        [&](const auto& col) { return col.first == name; });
            functions.push_back(c == columns.end() ? std::string() : c->second);
        }
        k = next(seq, k + 1);
    } else {
        for (const auto& c : columns)
            functions.push_back(c.second);
    }
    if (k < 0 || !seq[static_cast<size_t>(k)].isWord("VALUES"))
        return;
    for (int i = k + 1; i < static_cast<int>(seq.size()); ++i) {
        Node& row = seq[static_cast<size_t>(i)];
        if (!row.isParen()) {
            if (!row.isBlank() && !row.isPunct(','))
                break;
            continue;
        }
        const auto parts = commaParts(row.children, 0, static_cast<int>(row.children.size()));
        if (parts.size() != functions.size())
            continue; // the engine reports the mismatch
        SeqEdits edits;
        for (size_t p = 0; p < parts.size(); ++p)
            if (!functions[p].empty())
                edits.replace(parts[p].first, parts[p].second,
                              {Node::word(functions[p]),
                               Node::paren(Nodes(row.children.begin() + parts[p].first,
                                                 row.children.begin() + parts[p].second))});
        edits.apply(row.children);
    }
}

// Oracle spellings of column types the target does not read, in the column list of CREATE
// TABLE: NUMBER(*) is NUMBER, NUMBER(*,s) is NUMBER(38,s), VARCHAR2(n CHAR) and VARCHAR2(n BYTE)
// are VARCHAR2(n) (lengths count characters either way).
void plainTypes(Nodes& columns)
{
    SeqEdits edits;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        Node& type = columns[static_cast<size_t>(i)];
        const int before = prevSignificant(columns, i - 1);
        if (!type.isParen() || before < 0 ||
            columns[static_cast<size_t>(before)].kind != TokenKind::Word)
            continue;
        Nodes& args = type.children;
        const int first = nextSignificant(args, 0);
        const int second = first < 0 ? -1 : nextSignificant(args, first + 1);
        if (first < 0)
            continue;
        if (args[static_cast<size_t>(first)].isOp("*")) {
            if (second < 0)
                edits.replace(i, i + 1, {});
            else if (args[static_cast<size_t>(second)].isPunct(','))
                args[static_cast<size_t>(first)] = Node::raw(TokenKind::Number, "38");
        } else if (second >= 0 && args[static_cast<size_t>(first)].kind == TokenKind::Number &&
                   (args[static_cast<size_t>(second)].isWord("BYTE") ||
                    args[static_cast<size_t>(second)].isWord("CHAR")) &&
                   nextSignificant(args, second + 1) < 0) {
            args.erase(args.begin() + second);
        }
    }
    edits.apply(columns);
}

// The target's spelling of each column's type (a column definition is its name, then its type
// with an optional "(...)"; table constraints have no type).
void targetTypes(Nodes& columns, const TargetDialect& target)
{
    SeqEdits edits;
    for (const auto& [from, to] : commaParts(columns, 0, static_cast<int>(columns.size()))) {
        const int name = next(columns, from);
        if (name < 0 || name >= to || !isName(columns[static_cast<size_t>(name)]))
            continue;
        const Node& first = columns[static_cast<size_t>(name)];
        if (first.isWord("CONSTRAINT") || first.isWord("PRIMARY") || first.isWord("UNIQUE") ||
            first.isWord("FOREIGN") || first.isWord("CHECK"))
            continue;
        const int type = next(columns, name + 1);
        if (type < 0 || type >= to || columns[static_cast<size_t>(type)].kind != TokenKind::Word ||
            columns[static_cast<size_t>(type)].group)
            continue;
        int end = type + 1;
        std::string args;
        const int paren = nextSignificant(columns, end);
        if (paren >= 0 && paren < to && columns[static_cast<size_t>(paren)].isParen()) {
            for (const Node& n : columns[static_cast<size_t>(paren)].children)
                if (!n.isBlank())
                    args += emit({n});
            end = paren + 1;
        }
        const std::string spelt =
            target.columnType(upper(columns[static_cast<size_t>(type)].text), args);
        if (!spelt.empty())
            edits.replace(type, end, {Node::word(spelt)});
    }
    edits.apply(columns);
}

} // namespace

void ruleColumnTypes(Nodes& seq, RuleContext& ctx)
{
    if (ctx.ddl) {
        const int create = nextSignificant(seq, 0);
        const int table = create < 0 ? -1 : nextSignificant(seq, create + 1);
        if (table >= 0 && seq[static_cast<size_t>(create)].isWord("CREATE") &&
            seq[static_cast<size_t>(table)].isWord("TABLE"))
            for (Node& n : seq)
                if (n.isParen()) {
                    plainTypes(n.children);
                    targetTypes(n.children, ctx.target);
                    break;
                }
        return;
    }
    const int first = nextSignificant(seq, 0);
    if (first >= 0 && seq[static_cast<size_t>(first)].isWord("INSERT")) {
        const int into = next(seq, first + 1);
        if (into >= 0 && seq[static_cast<size_t>(into)].isWord("INTO"))
            convertSessionValues(seq, into, ctx);
    }
    if (!ctx.hints || ctx.hints->limitedTables.empty() || ctx.target.numberColumnFunction().empty())
        return;
    if (first < 0)
        return;
    if (seq[static_cast<size_t>(first)].isWord("INSERT")) {
        const int into = next(seq, first + 1);
        if (into >= 0 && seq[static_cast<size_t>(into)].isWord("INTO"))
            fitInsert(seq, into, *ctx.hints, ctx);
    } else if (seq[static_cast<size_t>(first)].isWord("UPDATE")) {
        fitUpdate(seq, first, *ctx.hints, ctx);
    }
}

} // namespace korva::sql
