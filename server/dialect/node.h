// The statement as a tree: tokens with their text, and groups for "( ... )" and
// "CASE ... END" so that the rewrite rules can work one nesting level at a time.
#pragma once

#include "tokenizer.h"

#include <string>
#include <string_view>
#include <vector>

namespace korva::sql {

struct Node
{
    Node() = default;
    Node(TokenKind k, std::string t, int off = -1) : kind(k), text(std::move(t)), offset(off) {}

    TokenKind kind = TokenKind::Word;
    std::string text; // token text; for a group, the opening text ("(" or "CASE")
    int offset = -1;  // in the original statement, -1 for text the rules made
    bool group = false;
    std::string close; // for a group: ")" or "END"
    std::vector<Node> children;

    bool isBlank() const
    {
        return !group && (kind == TokenKind::Space || kind == TokenKind::Comment);
    }
    bool isParen() const { return group && text == "("; }
    // A Word whose upper-cased text is `upper`.
    bool isWord(std::string_view upper) const;
    bool isPunct(char c) const
    {
        return !group && kind == TokenKind::Punct && text.size() == 1 && text[0] == c;
    }
    bool isOp(std::string_view op) const
    {
        return !group && kind == TokenKind::Operator && text == op;
    }

    static Node word(std::string text) { return Node{TokenKind::Word, std::move(text)}; }
    static Node raw(TokenKind kind, std::string text) { return Node{kind, std::move(text)}; }
    static Node paren(std::vector<Node> children);
};

using Nodes = std::vector<Node>;

// The deepest nesting of parentheses and CASE the front end accepts as written, and the
// tallest tree its rules may make of it (their rewrites add levels: calls around operands,
// chains of concatenations). Both are far beyond any statement a person writes and keep every
// walk over the tree (rules, emit, destruction) well inside a small thread stack.
inline constexpr int kMaxNesting = 256;
inline constexpr int kMaxTreeHeight = 4 * kMaxNesting;
// ORA-00036 "statement nested too deeply", at offset.
[[noreturn]] void throwNestedTooDeeply(int offset);

// Height of a node: 0 for a token, 1 + the height of its children for a group. Walks without
// recursion, so it is safe on any tree.
int height(const Node& node);

// Replacements of ranges of one sequence, recorded in increasing order while a rule scans it
// and applied in one pass at the end, so that a rule rewriting many places stays linear in the
// sequence's length (erasing and inserting in place moves the whole tail every time).
class SeqEdits
{
public:
    // Replaces seq[from, to) by nodes; a range starts at or after the end of the previous one.
    void replace(int from, int to, Nodes nodes);
    void insert(int at, Nodes nodes) { replace(at, at, std::move(nodes)); }
    bool empty() const { return m_edits.empty(); }
    // Adds later's edits after this one's (later's ranges start at or after the last one's end).
    void append(SeqEdits&& later);
    void apply(Nodes& seq);

private:
    struct Edit
    {
        int from, to;
        Nodes nodes;
    };
    std::vector<Edit> m_edits;
};

// Builds the tree for tokens [begin, end) of text. Throws ORA-00907 / ORA-00933 on unbalanced
// parentheses and ORA-00905 on a CASE without END.
Nodes buildTree(std::string_view text, const std::vector<Token>& tokens, size_t begin, size_t end);
std::string emit(const Nodes& nodes);

// Index of the next / previous non-blank node from i (inclusive), or -1.
int nextSignificant(const Nodes& seq, int i);
int prevSignificant(const Nodes& seq, int i);
std::string upper(std::string_view s); // ASCII upper case
// Words that can never be an operand or an alias (SELECT, FROM, AND, ...).
bool isReservedWord(std::string_view upperWord);

} // namespace korva::sql
