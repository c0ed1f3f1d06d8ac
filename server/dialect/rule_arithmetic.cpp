// Arithmetic: Oracle's NUMBER is decimal (0.8 - (0.1 + 0.7) is 0), SQLite adds binary doubles.
// Each chain of operands joined by + - * / becomes nested calls of the target's decimal
// arithmetic functions, with Oracle's precedence: * and / first, then + and -, each from left
// to right. Signs stay on their operand (negating a double is exact). A divisor already wrapped
// by the division rule is unwrapped: the decimal division refuses zero itself.
#include "rules.h"

namespace korva::sql {
namespace {

bool isArithmetic(const Node& n)
{
    return n.isOp("+") || n.isOp("-") || n.isOp("*") || n.isOp("/");
}

// End of "[+|-]* primary" starting at i, or -1.
int operandEnd(const Nodes& seq, int i)
{
    int j = i;
    while (j >= 0 &&
           (seq[static_cast<size_t>(j)].isOp("-") || seq[static_cast<size_t>(j)].isOp("+")))
        j = nextSignificant(seq, j + 1);
    return primaryEnd(seq, j);
}

Nodes slice(const Nodes& seq, int from, int to)
{
    return Nodes(seq.begin() + from, seq.begin() + to);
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
    for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
        if (seq[static_cast<size_t>(i)].isBlank())
            continue;
        int end = operandEnd(seq, i);
        if (end < 0)
            continue;
        std::vector<std::pair<int, int>> operands{{i, end}};
        std::vector<int> ops;
        for (;;) {
            const int op = nextSignificant(seq, end);
            if (op < 0 || !isArithmetic(seq[static_cast<size_t>(op)]))
                break;
            const int start = nextSignificant(seq, op + 1);
            const int e = start < 0 ? -1 : operandEnd(seq, start);
            if (e < 0)
                break;
            ops.push_back(op);
            operands.emplace_back(start, e);
            end = e;
        }
        if (ops.empty()) {
            i = end - 1;
            continue;
        }
        // Multiplicative terms first, then the additive fold.
        std::vector<Nodes> terms{slice(seq, operands[0].first, operands[0].second)};
        std::vector<const Node*> additive;
        for (size_t k = 0; k < ops.size(); ++k) {
            const Node& op = seq[static_cast<size_t>(ops[k])];
            Nodes rhs = slice(seq, operands[k + 1].first, operands[k + 1].second);
            if (op.isOp("*") || op.isOp("/")) {
                if (op.isOp("/"))
                    rhs = unwrapDivisor(std::move(rhs), ctx);
                terms.back() =
                    call(functionOf(op, ctx.target), std::move(terms.back()), std::move(rhs));
            } else {
                additive.push_back(&op);
                terms.push_back(std::move(rhs));
            }
        }
        Nodes acc = std::move(terms[0]);
        for (size_t k = 0; k < additive.size(); ++k)
            acc = call(functionOf(*additive[k], ctx.target), std::move(acc),
                       std::move(terms[k + 1]));
        const int accSize = static_cast<int>(acc.size());
        seq.erase(seq.begin() + i, seq.begin() + end);
        seq.insert(seq.begin() + i, acc.begin(), acc.end());
        i += accSize - 1;
    }
}

} // namespace korva::sql
