// Concatenation: in Oracle "||" has the precedence of "+" and "-" (so 5 - 1 || ' itens' is
// '4 itens') and skips NULLs; in SQLite it binds tighter than "*" and yields NULL. Each chain
// of operands joined by + - * / || is regrouped: * and / first, then + - || from left to right,
// every || becoming the target's concatenation function.
#include "rules.h"

#include <algorithm>
#include <iterator>

namespace korva::sql {
namespace {

bool isChainOperator(const Node& n)
{
    return n.isOp("+") || n.isOp("-") || n.isOp("*") || n.isOp("/") || n.isOp("||");
}

// parts[from, to) joined by the target's concatenation, two at a time in a balanced tree:
// a run of n operands nests log2(n) calls deep instead of n, and each call stays binary.
Nodes concatTree(std::vector<Nodes>& parts, size_t from, size_t to, const RuleContext& ctx)
{
    if (to - from == 1)
        return std::move(parts[from]);
    const size_t mid = from + (to - from + 1) / 2;
    Nodes args = concatTree(parts, from, mid, ctx);
    args.push_back(Node::raw(TokenKind::Punct, ","));
    Nodes right = concatTree(parts, mid, to, ctx);
    std::move(right.begin(), right.end(), std::back_inserter(args));
    Nodes call{Node::word(ctx.target.concatFunction())};
    call.push_back(Node::paren(std::move(args)));
    return call;
}

int levelsFor(size_t count)
{
    int levels = 0;
    for (size_t n = 1; n < count; n *= 2)
        ++levels;
    return levels;
}

} // namespace

void ruleConcat(Nodes& seq, RuleContext& ctx)
{
    rewriteChains(seq, isChainOperator, [&](const Chain& chain) -> std::optional<Nodes> {
        const auto& [operands, ops] = chain;
        const bool hasConcat = std::any_of(ops.begin(), ops.end(), [&](int op) {
            return seq[static_cast<size_t>(op)].isOp("||");
        });
        if (!hasConcat)
            return std::nullopt;
        // Multiplicative terms keep their text; additive operators fold left to right.
        const int chainOffset = seq[static_cast<size_t>(operands[0].first)].offset;
        std::vector<Nodes> terms{take(seq, operands[0].first, operands[0].second)};
        std::vector<std::string> additive;
        for (size_t k = 0; k < ops.size(); ++k) {
            const Node& op = seq[static_cast<size_t>(ops[k])];
            if (op.isOp("*") || op.isOp("/")) {
                Nodes more = take(seq, operands[k].second, operands[k + 1].second);
                std::move(more.begin(), more.end(), std::back_inserter(terms.back()));
            } else {
                additive.push_back(op.text);
                terms.push_back(take(seq, operands[k + 1].first, operands[k + 1].second));
            }
        }
        // A run of || becomes one balanced tree of calls; + and - stay infix between terms
        // (inside a call's arguments they need no parentheses). Only alternations of the two
        // nest deeper, so the height is checked as the chain folds, before anything is built
        // past the limit.
        Nodes acc = std::move(terms[0]);
        int accHeight = tallest(acc);
        bool endsAdditive = false;
        for (size_t k = 0; k < additive.size();) {
            if (additive[k] == "||") {
                std::vector<Nodes> parts;
                parts.push_back(std::move(acc));
                int partsHeight = accHeight;
                for (; k < additive.size() && additive[k] == "||"; ++k) {
                    partsHeight = std::max(partsHeight, tallest(terms[k + 1]));
                    parts.push_back(std::move(terms[k + 1]));
                }
                accHeight = partsHeight + levelsFor(parts.size());
                if (ctx.depth + accHeight > kMaxTreeHeight)
                    throwNestedTooDeeply(chainOffset);
                acc = concatTree(parts, 0, parts.size(), ctx);
                endsAdditive = false;
            } else {
                acc.push_back(Node::raw(TokenKind::Operator, " " + additive[k] + " "));
                accHeight = std::max(accHeight, tallest(terms[k + 1]));
                std::move(terms[k + 1].begin(), terms[k + 1].end(), std::back_inserter(acc));
                endsAdditive = true;
                ++k;
            }
        }
        if (endsAdditive)
            acc = {Node::paren(std::move(acc))};
        return acc;
    });
}

} // namespace korva::sql
