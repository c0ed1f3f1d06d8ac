// Null placement: Oracle sorts NULLs last when ascending and first when descending, SQLite the
// other way round. Every ORDER BY item without its own NULLS clause gets Oracle's placement
// written out; this covers ORDER BY inside OVER (...) too, since groups are visited as well.
#include "rules.h"

namespace korva::sql {
namespace {

bool endsOrderBy(const Node& n)
{
    static constexpr std::string_view kEnds[] = {"LIMIT", "OFFSET", "FETCH",    "FOR",
                                                 "ROWS",  "RANGE",  "GROUPS",   "UNION",
                                                 "MINUS", "EXCEPT", "INTERSECT"};
    for (auto w : kEnds)
        if (n.isWord(w))
            return true;
    return false;
}

} // namespace

void ruleNullOrder(Nodes& seq, RuleContext&)
{
    std::vector<std::pair<int, bool>> inserts; // after index, descending
    const int size = static_cast<int>(seq.size());
    for (int i = 0; i < size; ++i) {
        if (!seq[static_cast<size_t>(i)].isWord("ORDER"))
            continue;
        const int by = nextSignificant(seq, i + 1);
        if (by < 0 || !seq[static_cast<size_t>(by)].isWord("BY"))
            continue;
        int last = -1;
        bool hasNulls = false;
        auto finish = [&] {
            if (last >= 0 && !hasNulls)
                inserts.emplace_back(last, seq[static_cast<size_t>(last)].isWord("DESC"));
            last = -1;
            hasNulls = false;
        };
        int j = by + 1;
        for (; j < size; ++j) {
            const Node& n = seq[static_cast<size_t>(j)];
            if (n.isBlank())
                continue;
            if (n.isPunct(',')) {
                finish();
                continue;
            }
            if (endsOrderBy(n))
                break;
            if (n.isWord("NULLS"))
                hasNulls = true;
            last = j;
        }
        finish();
        i = j - 1;
    }
    SeqEdits edits;
    for (const auto& [after, descending] : inserts)
        edits.insert(after + 1, {Node::word(descending ? " NULLS FIRST" : " NULLS LAST")});
    edits.apply(seq);
}

} // namespace korva::sql
