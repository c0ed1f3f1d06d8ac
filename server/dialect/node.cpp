// Building and emitting the statement tree, and the small helpers every rule uses.
#include "node.h"

#include "translator.h"

#include <algorithm>
#include <array>

namespace korva::sql {

bool Node::isWord(std::string_view u) const
{
    if (group || kind != TokenKind::Word || text.size() != u.size())
        return false;
    for (size_t i = 0; i < u.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != u[i])
            return false;
    }
    return true;
}

Node Node::paren(std::vector<Node> children)
{
    Node n{TokenKind::Punct, "("};
    n.group = true;
    n.close = ")";
    n.children = std::move(children);
    return n;
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool isReservedWord(std::string_view w)
{
    static constexpr std::array<std::string_view, 62> kWords = {
        "ALL",     "AND",    "ANY",    "AS",        "ASC",       "BETWEEN",  "BY",     "CASE",
        "CONNECT", "CROSS",  "DELETE", "DESC",      "DISTINCT",  "ELSE",     "END",    "ESCAPE",
        "EXCEPT",  "EXISTS", "FETCH",  "FOR",       "FROM",      "FULL",     "GROUP",  "HAVING",
        "IN",      "INNER",  "INSERT", "INTERSECT", "INTO",      "IS",       "JOIN",   "LEFT",
        "LIKE",    "LIMIT",  "MINUS",  "NATURAL",   "NOT",       "NULLS",    "OFFSET", "ON",
        "OR",      "ORDER",  "OUTER",  "OVER",      "PARTITION", "PRIOR",    "RIGHT",  "ROWS",
        "SELECT",  "SET",    "START",  "THEN",      "UNION",     "UPDATE",   "USING",  "VALUES",
        "WHEN",    "WHERE",  "WITH",   "RANGE",     "WINDOW",    "RETURNING"};
    return std::find(kWords.begin(), kWords.end(), w) != kWords.end();
}

namespace {

struct TreeBuilder
{
    std::string_view text;
    const std::vector<Token>& tokens;
    size_t pos;
    size_t end;
    int depth = 0;

    // Reads nodes until `closer` (")" or "END") at this level, or the end when closer is empty.
    Nodes readUntil(std::string_view closer, int openOffset)
    {
        if (++depth > kMaxNesting)
            throwNestedTooDeeply(openOffset);
        struct Leave
        {
            int& d;
            ~Leave() { --d; }
        } leave{depth};
        Nodes out;
        while (pos < end) {
            const Token& t = tokens[pos];
            const std::string_view s = tokenText(text, t);
            if (t.kind == TokenKind::Punct && s == ")") {
                if (closer == ")") {
                    ++pos;
                    return out;
                }
                if (closer.empty())
                    throw Error(933, "SQL command not properly ended", t.offset);
                throw Error(905, "missing keyword (END of CASE)", t.offset);
            }
            if (t.kind == TokenKind::Word && closer == "END" && upper(s) == "END") {
                ++pos;
                return out;
            }
            ++pos;
            if (t.kind == TokenKind::Punct && s == "(") {
                Node g = Node::paren(readUntil(")", t.offset));
                g.offset = t.offset;
                out.push_back(std::move(g));
            } else if (t.kind == TokenKind::Word && upper(s) == "CASE") {
                Node g{TokenKind::Word, std::string(s), t.offset};
                g.group = true;
                g.close = "END";
                g.children = readUntil("END", t.offset);
                out.push_back(std::move(g));
            } else {
                out.push_back(Node{t.kind, std::string(s), t.offset});
            }
        }
        if (closer == ")")
            throw Error(907, "missing right parenthesis", openOffset);
        if (closer == "END")
            throw Error(905, "missing keyword (END of CASE)", openOffset);
        return out;
    }
};

void emitTo(const Nodes& nodes, std::string& out)
{
    for (const Node& n : nodes) {
        out += n.text;
        if (n.group) {
            if (n.close == "END")
                out += ' ';
            emitTo(n.children, out);
            if (n.close == "END")
                out += ' ';
            out += n.close;
        }
    }
}

} // namespace

void throwNestedTooDeeply(int offset)
{
    throw Error(kNestedTooDeeply,
                "statement nested too deeply: at most " + std::to_string(kMaxNesting) +
                    " levels of parentheses and CASE as written; a chain that switches between "
                    "|| and + or - adds a level at each switch",
                offset);
}

int height(const Node& node)
{
    if (!node.group)
        return 0;
    struct Level
    {
        const Nodes* seq;
        size_t next;
    };
    std::vector<Level> stack{{&node.children, 0}};
    int deepest = 1;
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.next == top.seq->size()) {
            stack.pop_back();
            continue;
        }
        const Node& n = (*top.seq)[top.next++];
        if (n.group) {
            stack.push_back({&n.children, 0});
            deepest = std::max(deepest, static_cast<int>(stack.size()));
        }
    }
    return deepest;
}

void SeqEdits::replace(int from, int to, Nodes nodes)
{
    m_edits.push_back({from, to, std::move(nodes)});
}

void SeqEdits::append(SeqEdits&& later)
{
    for (Edit& e : later.m_edits)
        m_edits.push_back(std::move(e));
    later.m_edits.clear();
}

void SeqEdits::apply(Nodes& seq)
{
    if (m_edits.empty())
        return;
    Nodes out;
    out.reserve(seq.size() + m_edits.size());
    int at = 0;
    for (Edit& e : m_edits) {
        for (; at < e.from; ++at)
            out.push_back(std::move(seq[static_cast<size_t>(at)]));
        for (Node& n : e.nodes)
            out.push_back(std::move(n));
        at = std::max(at, e.to);
    }
    for (; at < static_cast<int>(seq.size()); ++at)
        out.push_back(std::move(seq[static_cast<size_t>(at)]));
    seq = std::move(out);
    m_edits.clear();
}

Nodes buildTree(std::string_view text, const std::vector<Token>& tokens, size_t begin, size_t end)
{
    TreeBuilder b{text, tokens, begin, end};
    return b.readUntil({}, -1);
}

std::string emit(const Nodes& nodes)
{
    std::string out;
    emitTo(nodes, out);
    return out;
}

int nextSignificant(const Nodes& seq, int i)
{
    for (; i >= 0 && i < static_cast<int>(seq.size()); ++i)
        if (!seq[static_cast<size_t>(i)].isBlank())
            return i;
    return -1;
}

int prevSignificant(const Nodes& seq, int i)
{
    for (; i >= 0 && i < static_cast<int>(seq.size()); --i)
        if (!seq[static_cast<size_t>(i)].isBlank())
            return i;
    return -1;
}

} // namespace korva::sql
