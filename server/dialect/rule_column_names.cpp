// Result column names: Oracle names an unaliased expression column after the expression as
// written (upper case, blanks dropped: "COUNT(*)", "1/0", "NVL(A,'X')"). The other rules rewrite
// expressions, so before they run every such item of the outer select list gets that name as an
// explicit alias. Plain column references keep the engine's naming (the bare column name).
#include "rules.h"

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

void ruleColumnNames(Nodes& seq, RuleContext&)
{
    int i = nextSignificant(seq, 0);
    if (i < 0 || !seq[static_cast<size_t>(i)].isWord("SELECT"))
        return;
    i = nextSignificant(seq, i + 1);
    if (i >= 0 && (seq[static_cast<size_t>(i)].isWord("DISTINCT") ||
                   seq[static_cast<size_t>(i)].isWord("ALL")))
        i = nextSignificant(seq, i + 1);
    if (i < 0)
        return;
    std::vector<std::pair<int, std::string>> aliases; // insert after index
    int start = i;
    const int size = static_cast<int>(seq.size());
    for (int j = i; j <= size; ++j) {
        const bool end = j == size || seq[static_cast<size_t>(j)].isWord("FROM");
        if (!end && !seq[static_cast<size_t>(j)].isPunct(','))
            continue;
        const int last = prevSignificant(seq, j - 1);
        if (last >= start && !isPlainColumn(seq, start, j) && !isStar(seq, start, j) &&
            !hasAlias(seq, start, j)) {
            std::string heading;
            headingText(Nodes(seq.begin() + start, seq.begin() + last + 1), heading);
            if (heading.find('"') == std::string::npos)
                aliases.emplace_back(last, heading);
        }
        if (end)
            break;
        start = j + 1;
    }
    SeqEdits edits;
    for (const auto& [after, heading] : aliases)
        edits.insert(after + 1, {Node::word(" AS "),
                                 Node::raw(TokenKind::QuotedIdent, "\"" + heading + "\"")});
    edits.apply(seq);
}

} // namespace korva::sql
