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

// A literal (with an optional sign): a search value that is never NULL.
bool isLiteral(const Nodes& arg)
{
    const int first = nextSignificant(arg, 0);
    int k = first;
    while (k >= 0 &&
           (arg[static_cast<size_t>(k)].isOp("-") || arg[static_cast<size_t>(k)].isOp("+")))
        k = nextSignificant(arg, k + 1);
    return k >= 0 && !arg[static_cast<size_t>(k)].group &&
           (arg[static_cast<size_t>(k)].kind == TokenKind::String ||
            arg[static_cast<size_t>(k)].kind == TokenKind::Number) &&
           nextSignificant(arg, k + 1) < 0;
}

// decode(x, s1, r1, ..., [default]) as CASE: NULL matches NULL, as in Oracle. With literal
// search values only, x is written (and computed) once: CASE x WHEN s1 THEN r1 ...
Node decodeCase(Node& call)
{
    std::vector<Nodes> args = splitArguments(std::move(call.children));
    if (args.size() < 3)
        throw Error(938, "not enough arguments for function DECODE", call.offset);
    bool literals = true;
    for (size_t k = 1; k + 1 < args.size(); k += 2)
        literals = literals && isLiteral(args[k]);
    Node out{TokenKind::Word, "CASE"};
    out.group = true;
    out.close = "END";
    auto add = [&out](Nodes nodes) {
        for (Node& n : nodes)
            out.children.push_back(std::move(n));
    };
    auto word = [&out](const char* w) { out.children.push_back(Node::word(w)); };
    if (literals)
        add({Node::paren(args[0])});
    size_t k = 1;
    for (; k + 1 < args.size(); k += 2) {
        word(" WHEN ");
        if (!literals) {
            add({Node::paren(args[0])});
            word(" IS NOT DISTINCT FROM ");
        }
        add({Node::paren(std::move(args[k]))});
        word(" THEN ");
        add(std::move(args[k + 1]));
    }
    if (k < args.size()) {
        word(" ELSE ");
        add(std::move(args[k]));
    }
    return out;
}

// nvl2(x, a, b) as CASE WHEN x IS NOT NULL THEN a ELSE b END, whatever x's type.
Node nvl2Case(Node& call)
{
    std::vector<Nodes> args = splitArguments(std::move(call.children));
    if (args.size() != 3)
        throw Error(6553, "PLS-306: wrong number or types of arguments in call to 'NVL2'",
                    call.offset);
    Node out{TokenKind::Word, "CASE"};
    out.group = true;
    out.close = "END";
    out.children.push_back(Node::word(" WHEN "));
    out.children.push_back(Node::paren(std::move(args[0])));
    out.children.push_back(Node::word(" IS NOT NULL THEN "));
    for (Node& n : args[1])
        out.children.push_back(std::move(n));
    out.children.push_back(Node::word(" ELSE "));
    for (Node& n : args[2])
        out.children.push_back(std::move(n));
    return out;
}

} // namespace

void ruleBuiltins(Nodes& seq, RuleContext& ctx)
{
    SeqEdits edits;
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
        if ((name == "DECODE" || name == "NVL2") && ctx.target.conditionalsAsCase()) {
            Node& call = seq[static_cast<size_t>(k)];
            edits.replace(i, k + 1, {name == "DECODE" ? decodeCase(call) : nvl2Case(call)});
            i = k;
            continue;
        }
        const std::string mapped = ctx.target.builtinName(name);
        if (!mapped.empty())
            n.text = mapped;
    }
    edits.apply(seq);
}

} // namespace korva::sql
