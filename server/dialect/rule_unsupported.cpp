// Oracle constructs the server does not serve, refused by name with ORA-03001 instead of
// reaching the engine as a puzzling syntax error or, worse, running as something else:
// "(+)" outer joins, ROWNUM, CONNECT BY, sequences' NEXTVAL / CURRVAL.
#include "rules.h"

namespace korva::sql {

void ruleUnsupported(Nodes& seq, RuleContext&)
{
    for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
        const Node& n = seq[static_cast<size_t>(i)];
        if (n.isParen()) {
            const int k = nextSignificant(n.children, 0);
            if (k >= 0 && n.children[static_cast<size_t>(k)].isOp("+") &&
                nextSignificant(n.children, k + 1) < 0)
                throw Error(3001, "unimplemented feature: (+) outer joins (write LEFT JOIN)",
                            n.offset);
            continue;
        }
        const bool qualified = i > 0 && seq[static_cast<size_t>(i - 1)].isPunct('.');
        if (n.isWord("ROWNUM") && !qualified)
            throw Error(3001, "unimplemented feature: ROWNUM", n.offset);
        if (n.isWord("CONNECT")) {
            const int k = nextSignificant(seq, i + 1);
            if (k >= 0 && seq[static_cast<size_t>(k)].isWord("BY"))
                throw Error(3001, "unimplemented feature: CONNECT BY", n.offset);
        }
        if (qualified && (n.isWord("NEXTVAL") || n.isWord("CURRVAL")))
            throw Error(3001, "unimplemented feature: sequences (" + upper(n.text) + ")", n.offset);
    }
}

} // namespace korva::sql
