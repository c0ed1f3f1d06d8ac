// Division: in Oracle 10/4 is 2.5 and a zero divisor is ORA-01476; SQLite divides integers
// as integers and yields NULL for a zero divisor. The right operand of "/" is a primary
// expression (with optional signs), so it is found by looking ahead, and wrapped in the
// target's divisor function, which makes it a real number and refuses zero. The left operand
// and the grouping stay untouched.
#include "rules.h"

namespace korva::sql {

void ruleDivision(Nodes& seq, RuleContext& ctx)
{
    for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
        if (!seq[static_cast<size_t>(i)].isOp("/"))
            continue;
        const int start = nextSignificant(seq, i + 1);
        int j = start;
        while (j >= 0 &&
               (seq[static_cast<size_t>(j)].isOp("-") || seq[static_cast<size_t>(j)].isOp("+")))
            j = nextSignificant(seq, j + 1);
        const int end = primaryEnd(seq, j);
        if (start < 0 || end < 0)
            throw Error(936, "missing expression after '/'", seq[static_cast<size_t>(i)].offset);
        Nodes operand(seq.begin() + start, seq.begin() + end);
        seq.erase(seq.begin() + start + 1, seq.begin() + end);
        seq[static_cast<size_t>(start)] = Node::word(ctx.target.divisorFunction());
        seq.insert(seq.begin() + start + 1, Node::paren(std::move(operand)));
        i = start + 1;
    }
}

} // namespace korva::sql
