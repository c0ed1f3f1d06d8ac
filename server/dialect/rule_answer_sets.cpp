// Answer sets: a report calls a server function once for each row of a large table (the open
// value of every title at the base date). Read as a sub-select, each call is still an index
// probe of its own; a routine that lists an answer set (SchemaHints::inlineRoutines) can
// instead be answered for every key at once. Where a query level calls such a routine with
// keys that are columns of its own FROM clause and other arguments that are binds or literals,
// the statement gets the set as a common table expression and the level joins it once:
//   WITH korva_answers_M AS (answer set) ...
//   FROM ... LEFT JOIN korva_answers_M korva_set_N ON korva_set_N."K1" = key1 ...
// and the call becomes
//   (CASE WHEN korva_set_N."K1" IS NOT NULL AND arg IS NOT NULL ... THEN korva_set_N."V"
//    ELSE call END)
// so a key the set lacks, and a NULL argument, are still answered by the routine itself, left
// a call of the server function (the inlining rule skips it). The set has at most one row per key,
// so the join adds no row; a set several levels read is computed once. A level is left as it is
// where the join could change its meaning or not be written: FULL, RIGHT and NATURAL joins,
// USING, LATERAL; a call outside an aggregate of a grouped level (the set's columns are not
// grouped) and calls in ORDER BY. Only the statement and its sub-selects in FROM and WITH are
// extended: those run once, where a sub-select in an expression may run once per row. Identical
// calls of a level share one join, so GROUP BY and the select list still read the same
// expression.
#include "rules.h"

#include <algorithm>
#include <map>
#include <optional>

namespace korva::sql {
namespace {

bool isSetOperator(const Node& n)
{
    return n.isWord("UNION") || n.isWord("INTERSECT") || n.isWord("EXCEPT") || n.isWord("MINUS");
}

bool endsFrom(const Node& n)
{
    for (const char* w : {"WHERE", "GROUP", "HAVING", "ORDER", "WINDOW", "FETCH", "OFFSET", "LIMIT",
                          "FOR", "CONNECT", "START"})
        if (n.isWord(w))
            return true;
    return false;
}

bool isAggregate(const Node& n)
{
    for (const char* w : {"SUM", "MIN", "MAX", "AVG", "COUNT"})
        if (n.isWord(w))
            return true;
    return false;
}

bool isSubquery(const Node& group)
{
    const int first = nextSignificant(group.children, 0);
    return first >= 0 && (group.children[static_cast<size_t>(first)].isWord("SELECT") ||
                          group.children[static_cast<size_t>(first)].isWord("WITH"));
}

// The aliases a FROM clause defines, or false when it holds a join this rule must not extend.
bool fromAliases(const Nodes& seq, int from, int end, std::vector<std::string>& aliases,
                 std::vector<int>& commas)
{
    bool itemNext = true;   // after FROM, a comma or JOIN
    bool aliasNext = false; // after a table or a sub-select
    bool inCondition = false;
    for (int i = from; i < end; ++i) {
        const Node& n = seq[static_cast<size_t>(i)];
        if (n.isBlank())
            continue;
        for (const char* w : {"FULL", "RIGHT", "NATURAL", "USING", "LATERAL"})
            if (n.isWord(w))
                return false;
        if (n.isPunct(',') || n.isWord("JOIN")) {
            if (n.isPunct(','))
                commas.push_back(i);
            itemNext = true;
            aliasNext = inCondition = false;
            continue;
        }
        if (n.isWord("ON")) {
            inCondition = true;
            aliasNext = false;
            continue;
        }
        if (inCondition || n.isWord("LEFT") || n.isWord("INNER") || n.isWord("CROSS") ||
            n.isWord("OUTER"))
            continue;
        if (itemNext) {
            itemNext = false;
            aliasNext = true;
            continue;
        }
        if (aliasNext && n.isWord("AS"))
            continue;
        if (aliasNext && !n.group && n.kind == TokenKind::Word) {
            aliases.push_back(upper(n.text));
            aliasNext = false;
        }
    }
    return true;
}

// A call's arguments, copied without their blanks.
std::vector<Nodes> argumentsOf(const Nodes& children)
{
    std::vector<Nodes> args = splitArguments(children);
    for (Nodes& a : args)
        a.erase(std::remove_if(a.begin(), a.end(), [](const Node& n) { return n.isBlank(); }),
                a.end());
    return args;
}

// Whether nodes name no column: binds, literals, operators and calls of such (a DATE literal
// is a call of the target's TO_DATE).
bool namesNoColumn(const Nodes& nodes)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.isBlank())
            continue;
        if (n.group) {
            if (!n.isParen() || !namesNoColumn(n.children))
                return false;
            continue;
        }
        if (n.kind == TokenKind::Word) {
            const int next = nextSignificant(nodes, static_cast<int>(i) + 1);
            if (next < 0 || !nodes[static_cast<size_t>(next)].isParen())
                return false;
            continue;
        }
        if (n.kind != TokenKind::Bind && n.kind != TokenKind::String &&
            n.kind != TokenKind::Number && n.kind != TokenKind::Operator &&
            n.kind != TokenKind::Punct)
            return false;
    }
    return true;
}

bool isConstant(const Nodes& arg)
{
    return !arg.empty() && namesNoColumn(arg);
}

bool isColumnOf(const Nodes& arg, const std::vector<std::string>& aliases)
{
    if (arg.size() != 3 || arg[0].kind != TokenKind::Word || !arg[1].isPunct('.') ||
        arg[2].kind != TokenKind::Word)
        return false;
    const std::string alias = upper(arg[0].text);
    for (const std::string& a : aliases)
        if (a == alias)
            return true;
    return false;
}

// The answer sets a statement reads, each a common table expression of the statement: a set
// read at several levels (the open values at the base date, read by most of a report's
// branches) is computed once; one read once is planned in its place.
struct StatementSets
{
    std::map<std::string, std::string> names; // routine and its other arguments -> CTE name
    std::string definitions;                  // "name AS (query), ..."
};

class Level
{
public:
    Level(const SchemaHints& hints, RuleContext& ctx, StatementSets& sets,
          const std::vector<std::string>& aliases, bool grouped)
        : m_hints(hints), m_ctx(ctx), m_statement(sets), m_aliases(aliases), m_grouped(grouped)
    {
    }

    // Rewrites the calls of seq[from, to) and of its groups that are not sub-selects.
    void rewrite(Nodes& seq, int from, int to, SeqEdits& edits, bool inAggregate)
    {
        for (int i = from; i < to; ++i) {
            Node& n = seq[static_cast<size_t>(i)];
            if (n.group) {
                if (n.isParen() && isSubquery(n))
                    continue;
                const int before = prevSignificant(seq, i - 1);
                const bool aggregate =
                    inAggregate || (before >= 0 && isAggregate(seq[static_cast<size_t>(before)]));
                SeqEdits inner;
                rewrite(n.children, 0, static_cast<int>(n.children.size()), inner, aggregate);
                inner.apply(n.children);
                continue;
            }
            if (n.kind != TokenKind::Word || (m_grouped && !inAggregate))
                continue;
            const auto r = m_hints.inlineRoutines.find(n.text);
            if (r == m_hints.inlineRoutines.end() || r->second.answerSet.empty() ||
                !r->second.strict)
                continue;
            const int open = nextSignificant(seq, i + 1);
            if (open < 0 || open >= to || !seq[static_cast<size_t>(open)].isParen())
                continue;
            std::optional<Node> answer = answered(r->second, seq[static_cast<size_t>(open)]);
            if (!answer)
                continue;
            // The fallback stays a call of the server function, which the inlining rule leaves
            // alone: PostgreSQL costs a sub-select in a CASE as if every row ran it, and with
            // a probe costed on each of a hundred thousand rows the statement's real choices
            // (a hash or a sort, which join first) fell within its 1 % fuzz of each other and
            // went by sort order instead of cost.
            const std::string call = emit(Nodes(seq.begin() + i, seq.begin() + open + 1));
            answer->children.insert(
                answer->children.end() - 1,
                Node::raw(TokenKind::Word, m_ctx.answerSetsCosted ? "NULL" : call));
            edits.replace(i, open + 1, {std::move(*answer)});
            i = open;
        }
    }

    // The joins to add after the level's FROM items.
    std::string joins() const { return m_joins; }

private:
    // The CASE that reads the call's answer from its set (the call itself still to be put
    // before its last node), or nothing when the call's arguments do not allow it.
    std::optional<Node> answered(const InlineRoutine& r, const Node& call)
    {
        const std::vector<Nodes> args = argumentsOf(call.children);
        if (args.size() != r.argumentTypes.size())
            return std::nullopt;
        std::vector<bool> isKey(args.size(), false);
        for (size_t k : r.keyArguments)
            isKey.at(k - 1) = true;
        std::string signature = r.name, constants = r.name;
        for (size_t k = 0; k < args.size(); ++k) {
            if (isKey[k] ? !isColumnOf(args[k], m_aliases) : !isConstant(args[k]))
                return std::nullopt;
            signature += '\x1f' + emit(args[k]);
            if (!isKey[k])
                constants += '\x1f' + emit(args[k]);
        }
        auto [it, added] = m_sets.try_emplace(signature, "");
        if (added) {
            it->second = "korva_set_" + std::to_string(++m_ctx.answerSets);
            addJoin(r, args, setName(r, args, constants), it->second);
        }
        const std::string& set = it->second;
        Nodes children{Node::raw(TokenKind::Word, "CASE WHEN " + set + ".\"K1\" IS NOT NULL")};
        for (size_t k = 0; k < args.size(); ++k) {
            if (isKey[k])
                continue;
            children.push_back(Node::raw(TokenKind::Word, " AND "));
            children.insert(children.end(), args[k].begin(), args[k].end());
            children.push_back(Node::raw(TokenKind::Word, " IS NOT NULL"));
        }
        children.push_back(Node::raw(TokenKind::Word, " THEN " + set + ".\"V\" ELSE "));
        children.push_back(Node::raw(TokenKind::Word, " END"));
        return Node::paren(std::move(children));
    }

    // The statement's name for the routine's answers given these other arguments.
    std::string setName(const InlineRoutine& r, const std::vector<Nodes>& args,
                        const std::string& constants)
    {
        auto [it, added] = m_statement.names.try_emplace(constants, "");
        if (!added)
            return it->second;
        it->second = "korva_answers_" + std::to_string(m_statement.names.size());
        std::string text;
        const std::string& s = r.answerSet;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '$' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') {
                size_t n = 0;
                while (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')
                    n = n * 10 + static_cast<size_t>(s[++i] - '0');
                text += emit(args.at(n - 1));
            } else {
                text += s[i];
            }
        }
        if (!m_statement.definitions.empty())
            m_statement.definitions += ", ";
        m_statement.definitions += it->second + " AS (" + text + ")";
        return it->second;
    }

    void addJoin(const InlineRoutine& r, const std::vector<Nodes>& args, const std::string& name,
                 const std::string& alias)
    {
        m_joins += " LEFT JOIN " + name + " " + alias + " ON ";
        for (size_t k = 0; k < r.keyArguments.size(); ++k)
            m_joins += (k ? " AND " : "") + alias + ".\"K" + std::to_string(k + 1) +
                       "\" = " + emit(args[r.keyArguments[k] - 1]);
    }

    const SchemaHints& m_hints;
    RuleContext& m_ctx;
    StatementSets& m_statement;
    const std::vector<std::string>& m_aliases;
    bool m_grouped;
    std::map<std::string, std::string> m_sets; // call's routine and arguments -> join alias
    std::string m_joins;
};

} // namespace

namespace {

// One SELECT of a level: [select, end) up to a set operator, its FROM items [from + 1, fromEnd),
// its clauses up to ORDER BY.
struct Core
{
    int select, end, from, fromEnd, order;
    bool grouped = false;
};

std::vector<Core> coresOf(const Nodes& seq)
{
    std::vector<Core> cores;
    const int size = static_cast<int>(seq.size());
    for (int select = 0; select < size; ++select) {
        if (!seq[static_cast<size_t>(select)].isWord("SELECT"))
            continue;
        Core c{select, select + 1, select + 1, 0, 0};
        while (c.end < size && !isSetOperator(seq[static_cast<size_t>(c.end)]) &&
               !seq[static_cast<size_t>(c.end)].isWord("SELECT"))
            ++c.end;
        while (c.from < c.end && !seq[static_cast<size_t>(c.from)].isWord("FROM"))
            ++c.from;
        c.fromEnd = c.from + 1;
        while (c.fromEnd < c.end && !endsFrom(seq[static_cast<size_t>(c.fromEnd)]))
            ++c.fromEnd;
        for (c.order = c.fromEnd;
             c.order < c.end && !seq[static_cast<size_t>(c.order)].isWord("ORDER"); ++c.order)
            c.grouped = c.grouped || seq[static_cast<size_t>(c.order)].isWord("GROUP") ||
                        seq[static_cast<size_t>(c.order)].isWord("HAVING");
        cores.push_back(c);
        select = c.end - 1;
    }
    return cores;
}

// The sub-selects of seq that run once for the statement: FROM items and WITH bodies. A
// sub-select in an expression may run once per row, where a join of a whole answer set would
// cost far more than the lookups it saves.
std::vector<int> derivedTables(const Nodes& seq, const std::vector<Core>& cores)
{
    std::vector<int> out;
    const int firstSelect = cores.empty() ? static_cast<int>(seq.size()) : cores.front().select;
    for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
        const Node& n = seq[static_cast<size_t>(i)];
        if (!n.isParen() || !isSubquery(n))
            continue;
        const int before = prevSignificant(seq, i - 1);
        if (before < 0)
            continue;
        const Node& b = seq[static_cast<size_t>(before)];
        bool inFrom = false;
        for (const Core& c : cores)
            inFrom = inFrom || (i > c.from && i < c.fromEnd);
        if ((inFrom && (b.isWord("FROM") || b.isWord("JOIN") || b.isPunct(','))) ||
            (i < firstSelect && b.isWord("AS")))
            out.push_back(i);
    }
    return out;
}

void answerSets(Nodes& seq, RuleContext& ctx, StatementSets& sets)
{
    const std::vector<Core> cores = coresOf(seq);
    for (int i : derivedTables(seq, cores))
        answerSets(seq[static_cast<size_t>(i)].children, ctx, sets);
    SeqEdits edits;
    for (const Core& c : cores) {
        std::vector<std::string> aliases;
        std::vector<int> commas;
        if (c.from >= c.end || !fromAliases(seq, c.from + 1, c.fromEnd, aliases, commas) ||
            aliases.empty())
            continue;
        Level level(*ctx.hints, ctx, sets, aliases, c.grouped);
        level.rewrite(seq, c.select + 1, c.from, edits, false);
        SeqEdits after; // recorded before the joins are known, applied after them
        level.rewrite(seq, c.fromEnd, c.order, after, false);
        const std::string joins = level.joins();
        if (!joins.empty()) {
            // A join's condition sees only the items before it: items listed with commas are
            // joined as CROSS JOIN, which lists the same rows.
            for (int comma : commas)
                edits.replace(comma, comma + 1, {Node::raw(TokenKind::Word, " CROSS JOIN ")});
            edits.insert(c.fromEnd, {Node::raw(TokenKind::Word, joins + " ")});
        }
        edits.append(std::move(after));
    }
    edits.apply(seq);
}

} // namespace

void ruleAnswerSets(Nodes& tree, RuleContext& ctx)
{
    if (!ctx.hints || ctx.hints->inlineRoutines.empty())
        return;
    StatementSets sets;
    answerSets(tree, ctx, sets);
    if (sets.definitions.empty())
        return;
    // First in the statement's WITH list: a common table expression sees only those before it.
    const int first = std::max(nextSignificant(tree, 0), 0);
    if (tree[static_cast<size_t>(first)].isWord("WITH")) {
        int at = nextSignificant(tree, first + 1);
        if (at >= 0 && tree[static_cast<size_t>(at)].isWord("RECURSIVE"))
            at = nextSignificant(tree, at + 1);
        if (at < 0)
            return;
        tree.insert(tree.begin() + at, Node::raw(TokenKind::Word, sets.definitions + ", "));
    } else {
        tree.insert(tree.begin() + first,
                    Node::raw(TokenKind::Word, "WITH " + sets.definitions + " "));
    }
}

} // namespace korva::sql
