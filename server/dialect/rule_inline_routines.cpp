// Server functions read as sub-selects. A function whose body is a query cannot be inlined by
// PostgreSQL, so every call starts an executor of its own (about ten times the cost of the
// same body planned as a sub-select of the statement). A call of a routine the engine lists in
// SchemaHints::inlineRoutines becomes
//   (SELECT CAST((body) AS type) FROM (SELECT CAST(arg1 AS t1) AS p1, ...) korva_inline_N)
// The arguments are evaluated in a FROM-less select of their own, where no name of the body can
// capture theirs, and cast to the function's argument types as the call converted them; the
// body reads them as korva_inline_N.p1, ... A strict function answers NULL for a NULL argument
// without reading its body, as the call did.
#include "rules.h"

#include <string>

namespace korva::sql {
namespace {

// The number of arguments of a call, or 0 when one of them is empty (f(a,,b), f()).
size_t argumentCount(const Nodes& children)
{
    size_t count = 1;
    bool filled = false;
    for (const Node& n : children) {
        if (n.isPunct(',')) {
            if (!filled)
                return 0;
            ++count;
            filled = false;
        } else {
            filled = filled || !n.isBlank();
        }
    }
    return filled ? count : 0;
}

std::string bodyOver(const std::string& body, const std::string& alias)
{
    std::string out;
    out.reserve(body.size() + body.size() / 4);
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '$' && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '9') {
            out += alias + ".p";
            while (i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '9')
                out += body[++i];
        } else {
            out += body[i];
        }
    }
    return out;
}

Node inlined(const InlineRoutine& r, std::vector<Nodes> args, int number)
{
    const std::string alias = "korva_inline_" + std::to_string(number);
    std::string value = "(" + bodyOver(r.body, alias) + ")";
    if (r.strict) {
        std::string anyNull;
        for (size_t k = 1; k <= args.size(); ++k)
            anyNull += (k > 1 ? " OR " : "") + alias + ".p" + std::to_string(k) + " IS NULL";
        value = "CASE WHEN " + anyNull + " THEN NULL ELSE " + value + " END";
    }
    Nodes children{Node::raw(TokenKind::Word,
                             "SELECT CAST(" + value + " AS " + r.resultType + ") FROM (SELECT ")};
    for (size_t k = 0; k < args.size(); ++k) {
        children.push_back(Node::raw(TokenKind::Word, k ? ", CAST(" : "CAST("));
        for (Node& n : args[k])
            children.push_back(std::move(n));
        children.push_back(Node::raw(TokenKind::Word, " AS " + r.argumentTypes[k] + ") AS p" +
                                                          std::to_string(k + 1)));
    }
    children.push_back(Node::raw(TokenKind::Word, ") " + alias));
    return Node::paren(std::move(children));
}

} // namespace

void ruleInlineRoutines(Nodes& seq, RuleContext& ctx)
{
    if (!ctx.hints || ctx.hints->inlineRoutines.empty())
        return;
    SeqEdits edits;
    for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
        const Node& n = seq[static_cast<size_t>(i)];
        if (n.group || n.kind != TokenKind::Word)
            continue;
        const auto routine = ctx.hints->inlineRoutines.find(n.text);
        if (routine == ctx.hints->inlineRoutines.end())
            continue;
        const int open = nextSignificant(seq, i + 1);
        if (open < 0 || !seq[static_cast<size_t>(open)].isParen())
            continue;
        Node& call = seq[static_cast<size_t>(open)];
        // Anything but one argument per parameter stays a call, for the server to refuse.
        if (argumentCount(call.children) != routine->second.argumentTypes.size())
            continue;
        std::vector<Nodes> args = splitArguments(std::move(call.children));
        edits.replace(i, open + 1, {inlined(routine->second, std::move(args), ++ctx.inlined)});
        i = open;
    }
    edits.apply(seq);
}

} // namespace korva::sql
