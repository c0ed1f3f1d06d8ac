// Where a primary expression ends: shared by the rules that must regroup operands
// (division, concatenation, arithmetic). Reserved words never start an operand, so a chain stops at
// AND, THEN, AS and the like; an alias after an expression stops it too, because two operands
// are never adjacent without an operator.
#include "rules.h"

#include <algorithm>
#include <iterator>

namespace korva::sql {

int primaryEnd(const Nodes& seq, int i)
{
    const int size = static_cast<int>(seq.size());
    if (i < 0 || i >= size)
        return -1;
    const Node& n = seq[static_cast<size_t>(i)];
    if (n.group)
        return i + 1;
    switch (n.kind) {
    case TokenKind::String:
    case TokenKind::Number:
    case TokenKind::Bind:
        return i + 1;
    case TokenKind::Word:
        if (isReservedWord(upper(n.text)))
            return -1;
        [[fallthrough]];
    case TokenKind::QuotedIdent: {
        int j = i;
        while (j + 2 < size && seq[static_cast<size_t>(j + 1)].isPunct('.')) {
            const Node& p = seq[static_cast<size_t>(j + 2)];
            if (p.group || (p.kind != TokenKind::Word && p.kind != TokenKind::QuotedIdent))
                break;
            j += 2;
        }
        int end = j + 1;
        const int k = nextSignificant(seq, end);
        if (k >= 0 && seq[static_cast<size_t>(k)].isParen()) {
            end = k + 1;
            const int over = nextSignificant(seq, end);
            if (over >= 0 && seq[static_cast<size_t>(over)].isWord("OVER")) {
                const int w = nextSignificant(seq, over + 1);
                if (w >= 0 && seq[static_cast<size_t>(w)].isParen())
                    end = w + 1;
            }
        }
        return end;
    }
    default:
        return -1;
    }
}

namespace {

// End of "[+|-]* primary" starting at seq[i], or -1: one operand of an arithmetic chain.
int operandEnd(const Nodes& seq, int i)
{
    int j = i;
    while (j >= 0 &&
           (seq[static_cast<size_t>(j)].isOp("-") || seq[static_cast<size_t>(j)].isOp("+")))
        j = nextSignificant(seq, j + 1);
    return primaryEnd(seq, j);
}

// The chain that starts with the operand seq[first, end) and goes on while isOperator accepts
// the next significant node and an operand follows it; end is moved to the chain's end.
Chain scanChain(const Nodes& seq, int first, int& end, bool (*isOperator)(const Node&))
{
    Chain chain{{{first, end}}, {}};
    for (;;) {
        const int op = nextSignificant(seq, end);
        if (op < 0 || !isOperator(seq[static_cast<size_t>(op)]))
            break;
        const int start = nextSignificant(seq, op + 1);
        const int e = start < 0 ? -1 : operandEnd(seq, start);
        if (e < 0)
            break;
        chain.ops.push_back(op);
        chain.operands.emplace_back(start, e);
        end = e;
    }
    return chain;
}

} // namespace

Nodes take(Nodes& seq, int from, int to)
{
    return Nodes(std::make_move_iterator(seq.begin() + from),
                 std::make_move_iterator(seq.begin() + to));
}

std::vector<Nodes> splitArguments(Nodes children)
{
    std::vector<Nodes> args(1);
    for (Node& n : children) {
        if (n.isPunct(','))
            args.emplace_back();
        else
            args.back().push_back(std::move(n));
    }
    return args;
}

int tallest(const Nodes& nodes)
{
    int h = 0;
    for (const Node& n : nodes)
        h = std::max(h, height(n));
    return h;
}

void rewriteChains(Nodes& seq, bool (*isOperator)(const Node&),
                   const std::function<std::optional<Nodes>(const Chain&)>& rewrite)
{
    SeqEdits edits;
    for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
        if (seq[static_cast<size_t>(i)].isBlank())
            continue;
        int end = operandEnd(seq, i);
        if (end < 0)
            continue;
        const Chain chain = scanChain(seq, i, end, isOperator);
        if (std::optional<Nodes> replacement = rewrite(chain))
            edits.replace(i, end, std::move(*replacement));
        i = end - 1;
    }
    edits.apply(seq);
}

} // namespace korva::sql
