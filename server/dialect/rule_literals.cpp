// Literals and pseudo-columns: '' is NULL in Oracle; a number literal beyond a double's range is
// refused; binds get the target's marker; SYSDATE and user read hidden binds that the engine
// fills once per execution, so SYSDATE is one value for the whole statement; DATE 'YYYY-MM-DD'
// literals become dates.
#include "rules.h"

#include <cmath>
#include <cstdlib>

namespace korva::sql {

void RuleContext::addBind(const std::string& lowerName)
{
    if (knownBinds.emplace(lowerName, binds.size() + 1).second)
        binds.push_back(lowerName);
}

namespace {

std::string lower(std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool qualified(const Nodes& seq, int i)
{
    const int p = i - 1;
    const int n = i + 1;
    return (p >= 0 && seq[static_cast<size_t>(p)].isPunct('.')) ||
           (n < static_cast<int>(seq.size()) && seq[static_cast<size_t>(n)].isPunct('.'));
}

bool followedByGroup(const Nodes& seq, int i)
{
    const int k = nextSignificant(seq, i + 1);
    return k >= 0 && seq[static_cast<size_t>(k)].isParen();
}

// Inside DDL (a view, a default) binds are not allowed; the session functions serve instead.
Node hiddenBind(RuleContext& ctx, const std::string& name)
{
    if (ctx.ddl)
        return Node::word(name == kSysdateBind ? ctx.target.sessionNow()
                                               : ctx.target.sessionUser());
    ctx.addBind(name);
    return Node::raw(TokenKind::Bind, ctx.target.bindMarker(name, ctx.bindPosition(name)));
}

} // namespace

void ruleLiterals(Nodes& seq, RuleContext& ctx)
{
    SeqEdits edits;
    for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
        Node& n = seq[static_cast<size_t>(i)];
        if (n.group)
            continue;
        if (n.kind == TokenKind::String && n.text == "''") {
            n = Node::word("NULL");
        } else if (n.kind == TokenKind::Number &&
                   !std::isfinite(std::strtod(n.text.c_str(), nullptr))) {
            // The engine would read it as an infinity and go on with an empty number.
            throw Error(1426, "numeric overflow: " + n.text + " is beyond the largest number held",
                        n.offset);
        } else if (n.kind == TokenKind::Bind) {
            const std::string name = lower(n.text.substr(1));
            if (name.rfind("korva_", 0) == 0)
                throw Error(1745, "invalid host/bind variable name :" + n.text.substr(1), n.offset);
            n = hiddenBind(ctx, name);
        } else if (n.isWord("SYSDATE") && !qualified(seq, i) && !followedByGroup(seq, i)) {
            Nodes call{Node::word(ctx.target.dateFunction())};
            call.push_back(Node::paren({hiddenBind(ctx, kSysdateBind)}));
            edits.replace(i, i + 1, std::move(call));
        } else if (n.isWord("USER") && !qualified(seq, i) && !followedByGroup(seq, i)) {
            n = hiddenBind(ctx, kUserBind);
        } else if (n.isWord("DATE")) {
            const int k = nextSignificant(seq, i + 1);
            if (k >= 0 && seq[static_cast<size_t>(k)].kind == TokenKind::String &&
                !seq[static_cast<size_t>(k)].group) {
                Nodes call{Node::word(ctx.target.builtinName("TO_DATE"))};
                call.push_back(
                    Node::paren({seq[static_cast<size_t>(k)], Node::raw(TokenKind::Punct, ","),
                                 Node::raw(TokenKind::String, "'YYYY-MM-DD'")}));
                edits.replace(i, k + 1, std::move(call));
                i = k;
            }
        }
    }
    edits.apply(seq);
}

} // namespace korva::sql
