// Oracle accepts "DELETE table WHERE ..." without FROM; the target needs the FROM.
#include "rules.h"

namespace korva::sql {

void ruleDelete(Nodes& seq, RuleContext&)
{
    const int first = nextSignificant(seq, 0);
    if (first < 0 || !seq[static_cast<size_t>(first)].isWord("DELETE"))
        return;
    const int next = nextSignificant(seq, first + 1);
    if (next < 0 || seq[static_cast<size_t>(next)].isWord("FROM"))
        return;
    seq.insert(seq.begin() + first + 1, Node::word("FROM"));
    seq.insert(seq.begin() + first + 1, Node::raw(TokenKind::Space, " "));
}

} // namespace korva::sql
