// Arithmetic: Oracle's NUMBER is decimal (0.8 - (0.1 + 0.7) is 0), SQLite adds binary doubles.
// Each chain of operands joined by + - * / becomes one call of the target's chain function,
// the chain spelt in postfix with Oracle's precedence: * and / first, then + and -, each from
// left to right, every operator computed as on its own. A parenthesised chain among the
// operands joins its parent's postfix, so neither a long chain nor nested parentheses nest
// calls: SQLite's parser refuses calls nested about 19 deep. Signs stay on their operand
// (negating a double is exact). A divisor already wrapped by the division rule is unwrapped:
// the decimal division refuses zero itself.
#include "rules.h"

#include <algorithm>
#include <map>

namespace korva::sql {
namespace {

// Up to this many operands a chain folds strictly left to right (calls of kChainOperands
// operands, each the first operand of the next). A longer run of + and - is summed in groups,
// which gives the same decimal wherever every step is exact (any sum of amounts) and keeps the
// calls log(n) deep.
constexpr int kExactFold = 5 * kChainOperands;
// Calls nested inside one chain; SQLite's parser also needs room for what surrounds it.
constexpr int kMaxCallNesting = 8;

struct Postfix
{
    std::string program; // 'v' an operand, + - * / an operator, 'n' a negation
    std::vector<Nodes> operands;
    std::vector<std::pair<int, int>> calls; // ranges of program that are calls of their own

    void append(Postfix&& other)
    {
        const int at = static_cast<int>(program.size());
        for (const auto& [from, to] : other.calls)
            calls.emplace_back(at + from, at + to);
        program += other.program;
        for (Nodes& o : other.operands)
            operands.push_back(std::move(o));
    }
};

bool isArithmetic(const Node& n)
{
    return n.isOp("+") || n.isOp("-") || n.isOp("*") || n.isOp("/");
}

std::vector<size_t> significant(const Nodes& nodes)
{
    std::vector<size_t> sig;
    for (size_t k = 0; k < nodes.size(); ++k)
        if (!nodes[k].isBlank())
            sig.push_back(k);
    return sig;
}

// The operand without the division rule's wrapper, when it is exactly that wrapper.
Nodes unwrapDivisor(Nodes operand, const RuleContext& ctx)
{
    const std::vector<size_t> sig = significant(operand);
    if (sig.size() == 2 && operand[sig[0]].kind == TokenKind::Word &&
        operand[sig[0]].text == ctx.target.divisorFunction() && operand[sig[1]].isParen())
        return std::move(operand[sig[1]].children);
    return operand;
}

// A postfix program that leaves exactly one value and takes `operands` values.
bool wellFormed(const std::string& program, size_t operands)
{
    size_t depth = 0, taken = 0;
    for (const char c : program) {
        if (c == 'v') {
            ++depth;
            ++taken;
        } else if (c == 'n') {
            if (depth < 1)
                return false;
        } else if (c == '+' || c == '-' || c == '*' || c == '/') {
            if (depth < 2)
                return false;
            --depth;
        } else {
            return false;
        }
    }
    return depth == 1 && taken == operands;
}

// "(chain call)" or "-(chain call)", as this rule wrote it one level down: its postfix, to
// join the parent's.
std::optional<Postfix> spliced(Nodes& operand, const RuleContext& ctx)
{
    const std::vector<size_t> sig = significant(operand);
    const bool negated = sig.size() == 2 && operand[sig[0]].isOp("-");
    if (!(sig.size() == 1 || negated) || !operand[sig.back()].isParen())
        return std::nullopt;
    Nodes& inner = operand[sig.back()].children;
    const std::vector<size_t> call = significant(inner);
    if (call.size() != 2 || inner[call[0]].kind != TokenKind::Word ||
        inner[call[0]].text != ctx.target.chainFunction() || !inner[call[1]].isParen())
        return std::nullopt;
    Nodes& args = inner[call[1]].children;
    std::vector<std::pair<size_t, size_t>> pieces{{0, 0}};
    for (size_t k = 0; k < args.size(); ++k) {
        if (args[k].isPunct(',')) {
            pieces.back().second = k;
            pieces.emplace_back(k + 1, k + 1);
        }
    }
    pieces.back().second = args.size();
    // The first argument is the program; nothing is moved out before it checks.
    int head = -1;
    for (size_t k = pieces[0].first; k < pieces[0].second; ++k)
        if (!args[k].isBlank())
            head = head < 0 && args[k].kind == TokenKind::String ? static_cast<int>(k) : -2;
    if (head < 0)
        return std::nullopt;
    Postfix p{unquote(args[static_cast<size_t>(head)].text), {}, {}};
    if (!wellFormed(p.program, pieces.size() - 1))
        return std::nullopt;
    for (size_t k = 1; k < pieces.size(); ++k) {
        size_t from = pieces[k].first;
        while (from < pieces[k].second && args[from].isBlank())
            ++from;
        p.operands.push_back(
            take(args, static_cast<int>(from), static_cast<int>(pieces[k].second)));
    }
    if (negated)
        p.program += 'n';
    return p;
}

Postfix operandOf(Nodes nodes, const RuleContext& ctx)
{
    if (std::optional<Postfix> p = spliced(nodes, ctx))
        return std::move(*p);
    Postfix leaf{"v", {}, {}};
    leaf.operands.push_back(std::move(nodes));
    return leaf;
}

// Terms [from, to) of a + - chain; ops[k] is the operator before terms[k]. With `signedFirst`
// the first term carries its own operator, as a group after the first one must.
Postfix fold(std::vector<Postfix>& terms, const std::string& ops, size_t from, size_t to,
             bool signedFirst, bool exact)
{
    size_t total = 0;
    for (size_t k = from; k < to; ++k)
        total += terms[k].operands.size();
    Postfix out;
    if (to - from == 1 || (exact ? total <= kExactFold : total <= kChainOperands)) {
        for (size_t k = from; k < to; ++k) {
            out.append(std::move(terms[k]));
            if (k > from)
                out.program += ops[k];
            else if (signedFirst && ops[k] == '-')
                out.program += 'n';
        }
        return out;
    }
    const size_t share = (total + kChainOperands - 1) / kChainOperands;
    size_t start = from, count = 0;
    for (size_t k = from; k < to; ++k) {
        count += terms[k].operands.size();
        if (count >= share || k + 1 == to) {
            const bool first = start == from;
            Postfix group = fold(terms, ops, start, k + 1, first ? signedFirst : true, false);
            if (group.operands.size() > 1)
                group.calls.emplace_back(0, static_cast<int>(group.program.size()));
            out.append(std::move(group));
            if (!first)
                out.program += '+';
            start = k + 1;
            count = 0;
        }
    }
    return out;
}

// Writes a postfix as calls of at most kChainOperands operands: a subtree that would not fit
// its parent's call becomes a call of its own, one operand of the parent.
class Emitter
{
public:
    Emitter(Postfix& p, const RuleContext& ctx, int offset) : m_p(p), m_ctx(ctx), m_offset(offset)
    {
        struct Sub
        {
            int start;
            int weight;
        };
        std::vector<Sub> stack;
        for (const auto& [from, to] : p.calls)
            m_cuts[from].push_back(to);
        auto called = [&](const Sub& s, int end) {
            const auto it = m_cuts.find(s.start);
            return it != m_cuts.end() &&
                   std::find(it->second.begin(), it->second.end(), end) != it->second.end();
        };
        const int size = static_cast<int>(p.program.size());
        m_operandAt.assign(static_cast<size_t>(size), -1);
        int operand = 0;
        for (int i = 0; i < size; ++i) {
            const char c = p.program[static_cast<size_t>(i)];
            if (c == 'v') {
                m_operandAt[static_cast<size_t>(i)] = operand++;
                stack.push_back({i, 1});
            } else if (c != 'n') {
                Sub b = stack.back();
                stack.pop_back();
                Sub& a = stack.back();
                auto cut = [&](Sub& s, int end) {
                    m_cuts[s.start].push_back(end);
                    s.weight = 1;
                };
                // The right operand first: it is a whole group, or one link of a chain
                // nested to the right; a prefix of a left-to-right fold goes only when full.
                if (a.weight + b.weight > kChainOperands && b.weight > 1)
                    cut(b, i);
                if (a.weight + b.weight > kChainOperands)
                    cut(a, b.start);
                a.weight += b.weight;
            }
            if (called(stack.back(), i + 1))
                stack.back().weight = 1;
        }
    }

    Nodes call(int from, int to, int nesting)
    {
        if (nesting > kMaxCallNesting)
            throw Error(kNestedTooDeeply,
                        "statement nested too deeply: a run of * and / is too long to run (at "
                        "most " +
                            std::to_string(kMaxCallNesting * kChainOperands) +
                            " operands); split it with parentheses",
                        m_offset);
        std::string program;
        Nodes args;
        for (int i = from; i < to;) {
            int end = -1;
            if (auto it = m_cuts.find(i); it != m_cuts.end())
                for (int e : it->second)
                    if (e <= to && !(i == from && e == to))
                        end = std::max(end, e);
            args.push_back(Node::raw(TokenKind::Punct, ","));
            args.push_back(Node::raw(TokenKind::Space, " "));
            if (end > 0) {
                program += 'v';
                Nodes inner = call(i, end, nesting + 1);
                std::move(inner.begin(), inner.end(), std::back_inserter(args));
                i = end;
                continue;
            }
            const char c = m_p.program[static_cast<size_t>(i)];
            program += c;
            if (c == 'v') {
                Nodes& o = m_p.operands[static_cast<size_t>(m_operandAt[static_cast<size_t>(i)])];
                std::move(o.begin(), o.end(), std::back_inserter(args));
            } else {
                args.resize(args.size() - 2);
            }
            ++i;
        }
        m_deepest = std::max(m_deepest, nesting);
        Nodes all{Node::raw(TokenKind::String, "'" + program + "'")};
        std::move(args.begin(), args.end(), std::back_inserter(all));
        return {Node::word(m_ctx.target.chainFunction()), Node::paren(std::move(all))};
    }

    int deepest() const { return m_deepest; }

private:
    Postfix& m_p;
    const RuleContext& m_ctx;
    int m_offset;
    std::vector<int> m_operandAt;
    std::map<int, std::vector<int>> m_cuts; // subtrees written as calls: start -> ends
    int m_deepest = 0;
};

bool isWholeLiteral(const Node& n)
{
    return !n.group && n.kind == TokenKind::Number &&
           n.text.find_first_not_of("0123456789") == std::string::npos;
}

// A target whose numbers are decimal keeps the chain infix, and every whole literal becomes a
// decimal, as Oracle's are: 10/4 is 2.5, 9999999999*9999999999 does not overflow the target's
// integers, and nvl(:x, 0) reads :x as a number with a fraction. Not a position in ORDER BY,
// nor a count of rows (FETCH, OFFSET, a window frame), nor anything in DDL (types). A NULL
// beside an operator is a decimal too.
bool endsItem(const Nodes& seq, int k)
{
    if (k < 0)
        return true;
    const Node& n = seq[static_cast<size_t>(k)];
    return n.isPunct(',') || n.isWord("ASC") || n.isWord("DESC") ||
           (!n.group && n.kind == TokenKind::Word &&
            upper(n.text).find("NULLS") != std::string::npos);
}

bool countsRows(const Node& n)
{
    static constexpr std::string_view kWords[] = {
        "FETCH", "FIRST", "NEXT", "OFFSET", "LIMIT", "ROWS", "ROW", "PRECEDING", "FOLLOWING"};
    for (auto w : kWords)
        if (n.isWord(w))
            return true;
    return false;
}

// Window functions whose offsets and counts the target takes as integers only.
bool countsInArguments(const Node& n)
{
    return n.isWord("LAG") || n.isWord("LEAD") || n.isWord("NTILE") || n.isWord("NTH_VALUE");
}

void decimalLiterals(Nodes& seq)
{
    bool orderBy = false;
    for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
        Node& n = seq[static_cast<size_t>(i)];
        if (countsInArguments(n)) {
            // Its arguments were seen first (children before parents): whole again.
            const int args = nextSignificant(seq, i + 1);
            if (args >= 0 && seq[static_cast<size_t>(args)].isParen())
                for (Node& a : seq[static_cast<size_t>(args)].children)
                    if (!a.group && a.kind == TokenKind::Number && a.text.size() > 9 &&
                        a.text.compare(a.text.size() - 9, 9, "::numeric") == 0)
                        a.text.resize(a.text.size() - 9);
            continue;
        }
        if (n.isWord("ORDER")) {
            const int by = nextSignificant(seq, i + 1);
            orderBy = by >= 0 && seq[static_cast<size_t>(by)].isWord("BY");
            continue;
        }
        const int before = prevSignificant(seq, i - 1);
        const int after = nextSignificant(seq, i + 1);
        if (n.isWord("NULL")) { // NULL + NULL is a number, as on Oracle
            if ((before >= 0 && isArithmetic(seq[static_cast<size_t>(before)])) ||
                (after >= 0 && isArithmetic(seq[static_cast<size_t>(after)])))
                n.text = "NULL::numeric";
            continue;
        }
        if (!isWholeLiteral(n))
            continue;
        const bool position = orderBy && before >= 0 &&
                              (seq[static_cast<size_t>(before)].isWord("BY") ||
                               seq[static_cast<size_t>(before)].isPunct(',')) &&
                              endsItem(seq, after);
        const bool rows = (before >= 0 && countsRows(seq[static_cast<size_t>(before)])) ||
                          (after >= 0 && countsRows(seq[static_cast<size_t>(after)]));
        if (!position && !rows)
            n.text += "::numeric";
    }
}

} // namespace

void ruleArithmetic(Nodes& seq, RuleContext& ctx)
{
    if (ctx.target.chainFunction().empty()) {
        if (!ctx.ddl)
            decimalLiterals(seq);
        return;
    }
    rewriteChains(seq, isArithmetic, [&](const Chain& chain) -> std::optional<Nodes> {
        const auto& operands = chain.operands;
        const auto& ops = chain.ops;
        if (ops.empty())
            return std::nullopt;
        const int chainOffset = seq[static_cast<size_t>(operands[0].first)].offset;
        // Multiplicative terms first, then the additive fold.
        std::vector<Postfix> terms;
        std::string additive{'+'};
        int operandHeight = 0;
        auto next = [&](size_t k, bool divisor) {
            Nodes nodes = take(seq, operands[k].first, operands[k].second);
            if (divisor)
                nodes = unwrapDivisor(std::move(nodes), ctx);
            operandHeight = std::max(operandHeight, tallest(nodes));
            return operandOf(std::move(nodes), ctx);
        };
        terms.push_back(next(0, false));
        for (size_t k = 0; k < ops.size(); ++k) {
            const Node& op = seq[static_cast<size_t>(ops[k])];
            Postfix rhs = next(k + 1, op.isOp("/"));
            if (op.isOp("*") || op.isOp("/")) {
                terms.back().append(std::move(rhs));
                terms.back().program += op.text;
            } else {
                additive += op.text;
                terms.push_back(std::move(rhs));
            }
        }
        Postfix all = fold(terms, additive, 0, terms.size(), false, true);
        Emitter emitter(all, ctx, chainOffset);
        Nodes out = emitter.call(0, static_cast<int>(all.program.size()), 0);
        if (ctx.depth + operandHeight + emitter.deepest() + 1 > kMaxTreeHeight)
            throwNestedTooDeeply(chainOffset);
        return out;
    });
}

} // namespace korva::sql
