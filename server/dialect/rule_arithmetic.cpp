// Arithmetic: Oracle's NUMBER is decimal (0.8 - (0.1 + 0.7) is 0), SQLite adds binary doubles.
// Each chain of operands joined by + - * / becomes nested calls of the target's decimal
// arithmetic functions, with Oracle's precedence: * and / first, then + and -, each from left
// to right. Signs stay on their operand (negating a double is exact). A divisor already wrapped
// by the division rule is unwrapped: the decimal division refuses zero itself.
#include "rules.h"

#include <algorithm>
#include <iterator>

namespace korva::sql {
namespace {

bool isArithmetic(const Node& n)
{
    return n.isOp("+") || n.isOp("-") || n.isOp("*") || n.isOp("/");
}

// The operand without the division rule's wrapper, when it is exactly that wrapper.
Nodes unwrapDivisor(Nodes operand, const RuleContext& ctx)
{
    std::vector<size_t> sig;
    for (size_t k = 0; k < operand.size(); ++k)
        if (!operand[k].isBlank())
            sig.push_back(k);
    if (sig.size() == 2 && operand[sig[0]].kind == TokenKind::Word &&
        operand[sig[0]].text == ctx.target.divisorFunction() && operand[sig[1]].isParen())
        return std::move(operand[sig[1]].children);
    return operand;
}

Nodes call(const std::string& function, Nodes lhs, Nodes rhs)
{
    Nodes args = std::move(lhs);
    args.push_back(Node::raw(TokenKind::Punct, ","));
    args.push_back(Node::raw(TokenKind::Space, " "));
    args.insert(args.end(), rhs.begin(), rhs.end());
    return {Node::word(function), Node::paren(std::move(args))};
}

std::string functionOf(const Node& op, const TargetDialect& target)
{
    if (op.isOp("+"))
        return target.addFunction();
    if (op.isOp("-"))
        return target.subtractFunction();
    if (op.isOp("*"))
        return target.multiplyFunction();
    return target.divideFunction();
}

} // namespace

void ruleArithmetic(Nodes& seq, RuleContext& ctx)
{
    // Each operator becomes one call around its operands, so a chain of n operands nests n
    // calls deep: the height is checked as the chain folds, before anything is built past the
    // limit.
    rewriteChains(seq, isArithmetic, [&](const Chain& chain) -> std::optional<Nodes> {
        const auto& [operands, ops] = chain;
        if (ops.empty())
            return std::nullopt;
        const int chainOffset = seq[static_cast<size_t>(operands[0].first)].offset;
        auto checkHeight = [&](int h) {
            if (ctx.depth + h > kMaxTreeHeight)
                throwNestedTooDeeply(chainOffset);
        };
        // Multiplicative terms first, then the additive fold.
        std::vector<Nodes> terms{take(seq, operands[0].first, operands[0].second)};
        std::vector<int> heights{tallest(terms[0])};
        std::vector<std::string> additive;
        for (size_t k = 0; k < ops.size(); ++k) {
            const std::string function = functionOf(seq[static_cast<size_t>(ops[k])], ctx.target);
            const bool multiplicative = seq[static_cast<size_t>(ops[k])].isOp("*") ||
                                        seq[static_cast<size_t>(ops[k])].isOp("/");
            Nodes rhs = take(seq, operands[k + 1].first, operands[k + 1].second);
            if (multiplicative) {
                if (function == ctx.target.divideFunction())
                    rhs = unwrapDivisor(std::move(rhs), ctx);
                heights.back() = std::max(heights.back(), tallest(rhs)) + 1;
                checkHeight(heights.back());
                terms.back() = call(function, std::move(terms.back()), std::move(rhs));
            } else {
                additive.push_back(function);
                heights.push_back(tallest(rhs));
                terms.push_back(std::move(rhs));
            }
        }
        Nodes acc = std::move(terms[0]);
        int accHeight = heights[0];
        for (size_t k = 0; k < additive.size(); ++k) {
            accHeight = std::max(accHeight, heights[k + 1]) + 1;
            checkHeight(accHeight);
            acc = call(additive[k], std::move(acc), std::move(terms[k + 1]));
        }
        return acc;
    });
}

} // namespace korva::sql
