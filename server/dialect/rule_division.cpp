// Division: in Oracle 10/4 is 2.5 and a zero divisor is ORA-01476; SQLite divides integers
// as integers and yields NULL for a zero divisor. The right operand of "/" is a primary
// expression (with optional signs), so it is found by looking ahead, and wrapped in the
// target's divisor function, which makes it a real number and refuses zero. The left operand
// and the grouping stay untouched.
#include "rules.h"

#include <iterator>

namespace korva::sql {

void ruleDivision(Nodes& seq, RuleContext& ctx)
{
    SeqEdits edits;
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
        Nodes call{Node::word(ctx.target.divisorFunction())};
        call.push_back(Node::paren(Nodes(std::make_move_iterator(seq.begin() + start),
                                         std::make_move_iterator(seq.begin() + end))));
        edits.replace(start, end, std::move(call));
        i = end - 1;
    }
    edits.apply(seq);
}

} // namespace korva::sql
