// Names: unquoted identifiers are upper-cased (SQLite then reports result columns as Oracle
// does); SCHEMA.TABLE in a table position becomes the target's table and gets its bare name as
// alias when it has none, so "empresa.codigo_empresa" still resolves; DUAL is KORVA.DUAL;
// SCHEMA.PACKAGE.MEMBER and SCHEMA.FUNCTION in an expression become server routine calls, with
// "()" added when written without parentheses.
#include "rules.h"

namespace korva::sql {
namespace {

bool isNamePart(const Node& n)
{
    return !n.group && (n.kind == TokenKind::Word || n.kind == TokenKind::QuotedIdent);
}

// Reads NAME(.NAME)* starting at i; returns the index of its last node.
int readChain(const Nodes& seq, int i, QualifiedName& name)
{
    auto part = [](const Node& n) {
        return n.kind == TokenKind::QuotedIdent ? unquote(n.text) : upper(n.text);
    };
    name.parts.push_back(part(seq[static_cast<size_t>(i)]));
    int j = i;
    while (j + 2 < static_cast<int>(seq.size()) && seq[static_cast<size_t>(j + 1)].isPunct('.') &&
           isNamePart(seq[static_cast<size_t>(j + 2)])) {
        j += 2;
        name.parts.push_back(part(seq[static_cast<size_t>(j)]));
    }
    return j;
}

bool aliasFollows(const Nodes& seq, int i)
{
    const int k = nextSignificant(seq, i);
    if (k < 0)
        return false;
    const Node& n = seq[static_cast<size_t>(k)];
    if (n.group)
        return false;
    if (n.kind == TokenKind::QuotedIdent)
        return true;
    return n.kind == TokenKind::Word && (n.isWord("AS") || !isReservedWord(upper(n.text)));
}

bool endsFromClause(const std::string& u)
{
    return u == "WHERE" || u == "GROUP" || u == "ORDER" || u == "HAVING" || u == "UNION" ||
           u == "MINUS" || u == "INTERSECT" || u == "EXCEPT" || u == "CONNECT" || u == "START" ||
           u == "SET" || u == "VALUES" || u == "SELECT" || u == "WINDOW" || u == "FETCH" ||
           u == "LIMIT" || u == "RETURNING";
}

} // namespace

namespace {

// PostgreSQL's reserved words that a column could be named (quoted) after.
bool isTargetKeyword(const std::string& u)
{
    static constexpr std::string_view kWords[] = {
        "USER",         "CURRENT_USER", "SESSION_USER", "CURRENT_DATE", "CURRENT_TIME",
        "CURRENT_ROLE", "LOCALTIME",    "ANALYSE",      "ANALYZE",      "ARRAY",
        "ASYMMETRIC",   "BOTH",         "CAST",         "CHECK",        "COLLATE",
        "COLUMN",       "CONSTRAINT",   "CREATE",       "DEFAULT",      "DEFERRABLE",
        "DO",           "FALSE",        "FOREIGN",      "GRANT",        "INITIALLY",
        "LATERAL",      "LEADING",      "ONLY",         "PLACING",      "PRIMARY",
        "REFERENCES",   "SOME",         "SYMMETRIC",    "TABLE",        "TO",
        "TRAILING",     "TRUE",         "UNIQUE",       "VARIADIC"};
    for (auto w : kWords)
        if (u == w)
            return true;
    return false;
}

std::string lowerName(std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// On a target that folds unquoted names to lower case, a quoted name in capitals is the same
// name as unquoted, as on Oracle ("CODIGO" is CODIGO).
void unquoteCapitals(Nodes& seq)
{
    for (Node& n : seq) {
        if (n.group || n.kind != TokenKind::QuotedIdent)
            continue;
        const std::string name = unquote(n.text);
        bool capitals = !name.empty() && name[0] >= 'A' && name[0] <= 'Z';
        for (char c : name)
            capitals = capitals && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                                    c == '$' || c == '#');
        if (!capitals)
            continue;
        if (isReservedWord(name) || isTargetKeyword(name)) // "USER": quoted, as the target folds it
            n.text = "\"" + lowerName(name) + "\"";
        else
            n = Node{TokenKind::Word, name, n.offset};
    }
}

} // namespace

void ruleNames(Nodes& seq, RuleContext& ctx)
{
    if (ctx.target.aliasEveryColumn())
        unquoteCapitals(seq);
    bool inFrom = false;
    bool tableNext = false;
    bool aliasable = false;
    std::string previousWord; // DELETE FROM t and UPDATE t take no alias on the target
    bool indexDdl = false;    // CREATE INDEX name ON table: ON names a table
    SeqEdits edits;
    for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
        Node& n = seq[static_cast<size_t>(i)];
        if (n.isBlank())
            continue;
        if (n.group) {
            // A sub-select in FROM; its alias follows, or the target may need one made.
            if (tableNext && aliasable && n.isParen() && ctx.target.namesSubqueries() &&
                !aliasFollows(seq, i + 1))
                edits.insert(i + 1, {Node::word(" KORVA_FROM_" + std::to_string(i))});
            tableNext = false;
            continue;
        }
        if (n.isPunct(',')) {
            if (inFrom) {
                tableNext = true;
                aliasable = true;
            }
            continue;
        }
        if (!isNamePart(n))
            continue;
        const bool afterDot = i > 0 && seq[static_cast<size_t>(i - 1)].isPunct('.');
        if (afterDot)
            continue; // part of a chain read earlier
        QualifiedName name;
        const int last = readChain(seq, i, name);
        const std::string u = n.kind == TokenKind::Word ? upper(n.text) : std::string();

        if (tableNext && !(n.kind == TokenKind::Word && isReservedWord(u))) {
            tableNext = false;
            const bool qualified = name.parts.size() >= 2;
            const bool dual = name.parts.size() == 1 && u == "DUAL";
            if (qualified || dual) {
                if (dual)
                    name.parts.insert(name.parts.begin(), "KORVA");
                const bool index = indexDdl && previousWord == "INDEX";
                Nodes table{
                    Node::word(index ? ctx.target.indexName(name) : ctx.target.tableName(name))};
                table[0].offset = n.offset;
                if (aliasable && !aliasFollows(seq, last + 1)) {
                    table.push_back(Node::raw(TokenKind::Space, " "));
                    table.push_back(Node::word(name.parts.back()));
                }
                edits.replace(i, last + 1, std::move(table));
                i = last;
            } else if (n.kind == TokenKind::Word) {
                n.text = u;
            }
            continue;
        }

        if (n.kind == TokenKind::Word && name.parts.size() == 1) {
            if (u == "FROM") {
                inFrom = tableNext = true;
                aliasable = previousWord != "DELETE";
            } else if (u == "JOIN") {
                tableNext = aliasable = true;
            } else if (u == "INTO" || u == "TABLE" || u == "VIEW" || u == "INDEX" ||
                       (u == "ON" && indexDdl)) {
                indexDdl = indexDdl || (u == "INDEX" && ctx.ddl);
                tableNext = true;
                aliasable = false;
            } else if (u == "UPDATE") {
                tableNext = true;
                aliasable = false;
            } else if (endsFromClause(u)) {
                inFrom = false;
            }
            if (n.text.find('.') == std::string::npos) // a target's own qualified name
                n.text = u == "MINUS" ? "EXCEPT" : u;
            previousWord = u;
            continue;
        }

        if (name.parts.size() >= 2 && isServerSchema(name.parts.front()) &&
            n.kind == TokenKind::Word) {
            const int k = nextSignificant(seq, last + 1);
            const bool hasArgs = k >= 0 && seq[static_cast<size_t>(k)].isParen();
            Nodes routine{Node::word(ctx.target.routineName(name))};
            routine[0].offset = n.offset;
            if (!hasArgs)
                routine.push_back(Node::paren({}));
            edits.replace(i, last + 1, std::move(routine));
            i = last;
            continue;
        }
        // alias.column and the like: upper-case the unquoted parts.
        for (int j = i; j <= last; j += 2) {
            Node& p = seq[static_cast<size_t>(j)];
            if (p.kind == TokenKind::Word)
                p.text = upper(p.text);
        }
        i = last;
    }
    edits.apply(seq);
}

} // namespace korva::sql
