// Oracle built-in functions: a call NAME(...) whose meaning differs on the target is renamed to
// the target's function (decode matching NULL with NULL, substr counting from 1 when given 0,
// to_char with Oracle's formats, upper/lower on accented letters, ...). Names the target does
// not list stay as written.
#include "rules.h"

namespace korva::sql {

void ruleBuiltins(Nodes& seq, RuleContext& ctx)
{
    for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
        Node& n = seq[static_cast<size_t>(i)];
        if (n.group || n.kind != TokenKind::Word)
            continue;
        if (i > 0 && seq[static_cast<size_t>(i - 1)].isPunct('.'))
            continue;
        const int k = nextSignificant(seq, i + 1);
        if (k < 0 || !seq[static_cast<size_t>(k)].isParen())
            continue;
        const std::string mapped = ctx.target.builtinName(upper(n.text));
        if (!mapped.empty())
            n.text = mapped;
    }
}

} // namespace korva::sql
