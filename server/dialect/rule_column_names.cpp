// Result column names: Oracle names an unaliased expression column after the expression as
// written (upper case, blanks dropped: "COUNT(*)", "1/0", "NVL(A,'X')"). The other rules rewrite
// expressions, so before they run every such item of the outer select list gets that name as an
// explicit alias. Plain column references keep the engine's naming (the bare column name).
//
// A target that folds unquoted names to lower case (PostgreSQL) gets every item of the outer
// select list aliased with its Oracle name quoted: plain columns and unquoted aliases in
// capitals, quoted aliases as written. Those aliases are made as finished text (kind Unknown),
// so no later rule reads them as names; a bare name in the outer ORDER BY that is one of them
// is written the same way, so it still names the result column.
#include "rules.h"

#include <set>

namespace korva::sql {
namespace {

void headingText(const Nodes& nodes, std::string& out)
{
    for (const Node& n : nodes) {
        if (n.isBlank())
            continue;
        if (n.kind == TokenKind::Word)
            out += upper(n.text);
        else if (n.kind == TokenKind::QuotedIdent && !n.group)
            out += unquote(n.text);
        else
            out += upper(n.text);
        if (n.group) {
            headingText(n.children, out);
            out += n.close;
        }
    }
}

bool isPlainColumn(const Nodes& seq, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const Node& n = seq[static_cast<size_t>(i)];
        if (n.isBlank() || n.isPunct('.'))
            continue;
        if (n.group || (n.kind != TokenKind::Word && n.kind != TokenKind::QuotedIdent) ||
            n.text == "*")
            return false;
        if (n.isWord("USER") || n.isWord("SYSDATE")) // pseudo-columns become expressions
            return false;
    }
    return true;
}

// "*" or "T.*": the engine names those columns itself, and an alias after them is a syntax error.
bool isStar(const Nodes& seq, int from, int to)
{
    const int last = prevSignificant(seq, to - 1);
    if (last < from || seq[static_cast<size_t>(last)].group ||
        seq[static_cast<size_t>(last)].text != "*")
        return false;
    const int before = prevSignificant(seq, last - 1);
    return before < from || seq[static_cast<size_t>(before)].isPunct('.');
}

bool hasAlias(const Nodes& seq, int from, int to)
{
    const int last = prevSignificant(seq, to - 1);
    if (last < from)
        return false;
    const Node& n = seq[static_cast<size_t>(last)];
    if (n.group || (n.kind != TokenKind::Word && n.kind != TokenKind::QuotedIdent))
        return false;
    if (n.kind == TokenKind::Word && isReservedWord(upper(n.text)))
        return false;
    const int before = prevSignificant(seq, last - 1);
    if (before < from)
        return false;
    const Node& p = seq[static_cast<size_t>(before)];
    return !p.isPunct('.') && p.kind != TokenKind::Operator;
}

} // namespace

namespace {

// Names on such a target hold at most 63 bytes: a longer alias is cut there, at a character's
// start, as the target itself would cut it (with a notice on every statement).
constexpr size_t kMaxNameBytes = 63;

// The alias as finished text: "NAME".
Node finishedAlias(std::string name)
{
    if (name.size() > kMaxNameBytes) {
        size_t cut = kMaxNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return Node::raw(TokenKind::Unknown, "\"" + name + "\"");
}

// The Oracle name of a plain column reference (its last part) or of an alias node.
std::string oracleColumnName(const Node& n)
{
    return n.kind == TokenKind::QuotedIdent ? unquote(n.text) : upper(n.text);
}

// The outer query's select list starts after its SELECT: the first one at this level (after
// the sub-queries of a WITH).
int outerSelect(const Nodes& seq)
{
    const int first = nextSignificant(seq, 0);
    if (first < 0)
        return -1;
    if (seq[static_cast<size_t>(first)].isWord("SELECT"))
        return first;
    if (!seq[static_cast<size_t>(first)].isWord("WITH"))
        return -1;
    for (int i = first + 1; i < static_cast<int>(seq.size()); ++i)
        if (seq[static_cast<size_t>(i)].isWord("SELECT"))
            return i;
    return -1;
}

// Bare names in the outer ORDER BY that name an alias of the select list.
void orderByAliases(Nodes& seq, int from, const std::set<std::string>& aliases)
{
    for (int i = from; i < static_cast<int>(seq.size()); ++i) {
        if (!seq[static_cast<size_t>(i)].isWord("ORDER"))
            continue;
        const int by = nextSignificant(seq, i + 1);
        if (by < 0 || !seq[static_cast<size_t>(by)].isWord("BY"))
            continue;
        int itemStart = by + 1;
        for (int j = by + 1; j <= static_cast<int>(seq.size()); ++j) {
            const bool end = j == static_cast<int>(seq.size());
            if (!end && !seq[static_cast<size_t>(j)].isPunct(','))
                continue;
            const int first = nextSignificant(seq, itemStart);
            int after = first < 0 ? -1 : nextSignificant(seq, first + 1);
            const bool bare =
                first >= 0 && first < j &&
                (after < 0 || after >= j || seq[static_cast<size_t>(after)].isWord("ASC") ||
                 seq[static_cast<size_t>(after)].isWord("DESC") ||
                 seq[static_cast<size_t>(after)].isWord("NULLS"));
            if (bare) {
                Node& n = seq[static_cast<size_t>(first)];
                if (!n.group && (n.kind == TokenKind::Word || n.kind == TokenKind::QuotedIdent) &&
                    aliases.count(oracleColumnName(n)))
                    n = finishedAlias(oracleColumnName(n));
            }
            itemStart = j + 1;
        }
        return;
    }
}

} // namespace

void ruleColumnNames(Nodes& seq, RuleContext& ctx)
{
    const bool allItems = ctx.target.aliasEveryColumn();
    int i = allItems ? outerSelect(seq) : nextSignificant(seq, 0);
    if (i < 0 || !seq[static_cast<size_t>(i)].isWord("SELECT"))
        return;
    i = nextSignificant(seq, i + 1);
    if (i >= 0 && (seq[static_cast<size_t>(i)].isWord("DISTINCT") ||
                   seq[static_cast<size_t>(i)].isWord("ALL")))
        i = nextSignificant(seq, i + 1);
    if (i < 0)
        return;
    std::vector<std::pair<int, std::string>> aliases; // insert after index
    std::set<std::string> names;                      // every alias, with allItems
    int start = i;
    const int size = static_cast<int>(seq.size());
    for (int j = i; j <= size; ++j) {
        const bool end = j == size || seq[static_cast<size_t>(j)].isWord("FROM");
        if (!end && !seq[static_cast<size_t>(j)].isPunct(','))
            continue;
        const int last = prevSignificant(seq, j - 1);
        if (allItems && last >= start && isStar(seq, start, j))
            ctx.starColumns = true;
        if (allItems && last >= start && !isStar(seq, start, j)) {
            if (hasAlias(seq, start, j)) {
                Node& alias = seq[static_cast<size_t>(last)];
                alias = finishedAlias(oracleColumnName(alias));
                names.insert(unquote(alias.text));
            } else if (isPlainColumn(seq, start, j)) {
                const std::string name = oracleColumnName(seq[static_cast<size_t>(last)]);
                aliases.emplace_back(last, name);
                names.insert(name);
            }
        }
        if (last >= start && !isPlainColumn(seq, start, j) && !isStar(seq, start, j) &&
            !hasAlias(seq, start, j)) {
            std::string heading;
            headingText(Nodes(seq.begin() + start, seq.begin() + last + 1), heading);
            if (heading.find('"') == std::string::npos) {
                aliases.emplace_back(last, heading);
                names.insert(heading);
            }
        }
        if (end) {
            if (allItems)
                orderByAliases(seq, j, names);
            break;
        }
        start = j + 1;
    }
    SeqEdits edits;
    for (const auto& [after, heading] : aliases)
        edits.insert(after + 1, {Node::word(" AS "), allItems ? finishedAlias(heading)
                                                              : Node::raw(TokenKind::QuotedIdent,
                                                                          "\"" + heading + "\"")});
    edits.apply(seq);
}

} // namespace korva::sql
