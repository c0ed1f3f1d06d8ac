// Concatenation: in Oracle "||" has the precedence of "+" and "-" (so 5 - 1 || ' itens' is
// '4 itens') and skips NULLs; in SQLite it binds tighter than "*" and yields NULL. Each chain
// of operands joined by + - * / || is regrouped: * and / first, then + - || from left to right,
// every || becoming the target's concatenation function.
#include "rules.h"

namespace korva::sql {
namespace {

bool isChainOperator(const Node& n)
{
    return n.isOp("+") || n.isOp("-") || n.isOp("*") || n.isOp("/") || n.isOp("||");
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

} // namespace

void ruleConcat(Nodes& seq, RuleContext& ctx)
{
    for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
        if (seq[static_cast<size_t>(i)].isBlank())
            continue;
        int end = operandEnd(seq, i);
        if (end < 0)
            continue;
        std::vector<std::pair<int, int>> operands{{i, end}};
        std::vector<int> ops;
        bool hasConcat = false;
        for (;;) {
            const int op = nextSignificant(seq, end);
            if (op < 0 || !isChainOperator(seq[static_cast<size_t>(op)]))
                break;
            const int start = nextSignificant(seq, op + 1);
            const int e = start < 0 ? -1 : operandEnd(seq, start);
            if (e < 0)
                break;
            hasConcat = hasConcat || seq[static_cast<size_t>(op)].isOp("||");
            ops.push_back(op);
            operands.emplace_back(start, e);
            end = e;
        }
        if (!hasConcat) {
            i = end - 1;
            continue;
        }
        // Multiplicative terms keep their text; additive operators fold left to right.
        std::vector<Nodes> terms{slice(seq, operands[0].first, operands[0].second)};
        std::vector<std::string> additive;
        for (size_t k = 0; k < ops.size(); ++k) {
            const Node& op = seq[static_cast<size_t>(ops[k])];
            if (op.isOp("*") || op.isOp("/")) {
                Nodes& t = terms.back();
                auto more = slice(seq, operands[k].second, operands[k + 1].second);
                t.insert(t.end(), more.begin(), more.end());
            } else {
                additive.push_back(op.text);
                terms.push_back(slice(seq, operands[k + 1].first, operands[k + 1].second));
            }
        }
        Nodes acc = std::move(terms[0]);
        for (size_t k = 0; k < additive.size(); ++k) {
            Nodes& rhs = terms[k + 1];
            if (additive[k] == "||") {
                Nodes args = std::move(acc);
                args.push_back(Node::raw(TokenKind::Punct, ","));
                args.insert(args.end(), rhs.begin(), rhs.end());
                acc = {Node::word(ctx.target.concatFunction()), Node::paren(std::move(args))};
            } else {
                Nodes inner = std::move(acc);
                inner.push_back(Node::raw(TokenKind::Operator, " " + additive[k] + " "));
                inner.insert(inner.end(), rhs.begin(), rhs.end());
                acc = {Node::paren(std::move(inner))};
            }
        }
        const int accSize = static_cast<int>(acc.size());
        seq.erase(seq.begin() + i, seq.begin() + end);
        seq.insert(seq.begin() + i, acc.begin(), acc.end());
        i += accSize - 1;
    }
}

} // namespace korva::sql
