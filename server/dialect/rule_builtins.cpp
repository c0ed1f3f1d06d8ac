// Oracle built-in functions: a call NAME(...) whose meaning differs on the target is renamed to
// the target's function (decode matching NULL with NULL, substr counting from 1 when given 0,
// to_char with Oracle's formats, upper/lower on accented letters, ...). Names the target does
// not list stay as written.
#include "rules.h"

namespace korva::sql {

namespace {

// A plain column reference (NAME or ALIAS.NAME) whose column is declared DATE somewhere.
bool isDateColumn(const Nodes& arg, const SchemaHints& hints)
{
    std::string last;
    bool expectName = true;
    for (const Node& n : arg) {
        if (n.isBlank())
            continue;
        if (expectName && !n.group && n.kind == TokenKind::Word) {
            last = upper(n.text);
            expectName = false;
        } else if (!expectName && n.isPunct('.')) {
            expectName = true;
        } else {
            return false;
        }
    }
    return !expectName && hints.dateColumns.count(last) > 0;
}

// Wraps the date-column arguments of a call in the target's date marker.
void markDateArguments(Node& call, RuleContext& ctx)
{
    Nodes out;
    Nodes arg;
    auto flush = [&] {
        if (isDateColumn(arg, *ctx.hints)) {
            out.push_back(Node::word(ctx.target.dateFunction()));
            out.push_back(Node::paren(std::move(arg)));
        } else {
            out.insert(out.end(), arg.begin(), arg.end());
        }
        arg.clear();
    };
    for (Node& n : call.children) {
        if (n.isPunct(',')) {
            flush();
            out.push_back(n);
        } else {
            arg.push_back(std::move(n));
        }
    }
    flush();
    call.children = std::move(out);
}

bool takesDates(const std::string& u)
{
    return u == "TRUNC" || u == "ROUND" || u == "NVL" || u == "NVL2" || u == "COALESCE" ||
           u == "DECODE" || u == "GREATEST" || u == "LEAST" || u == "MIN" || u == "MAX" ||
           u == "ADD_MONTHS" || u == "LAST_DAY";
}

} // namespace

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
        const std::string name = upper(n.text);
        if (ctx.hints && takesDates(name))
            markDateArguments(seq[static_cast<size_t>(k)], ctx);
        const std::string mapped = ctx.target.builtinName(name);
        if (!mapped.empty())
            n.text = mapped;
    }
}

} // namespace korva::sql
