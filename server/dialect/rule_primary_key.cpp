// CREATE TABLE: Oracle's primary key columns are NOT NULL; SQLite lets NULL into a primary key
// that is not an INTEGER one. Every primary key column gets its NOT NULL written out, whether
// the key is declared on the column or as a table constraint.
#include "rules.h"

#include <set>

namespace korva::sql {
namespace {

bool hasWords(const Nodes& def, std::string_view a, std::string_view b)
{
    for (int i = 0; i < static_cast<int>(def.size()); ++i) {
        if (!def[static_cast<size_t>(i)].isWord(a))
            continue;
        const int k = nextSignificant(def, i + 1);
        if (k >= 0 && def[static_cast<size_t>(k)].isWord(b))
            return true;
    }
    return false;
}

} // namespace

void rulePrimaryKey(Nodes& seq, RuleContext& ctx)
{
    const int create = nextSignificant(seq, 0);
    const int table = create < 0 ? -1 : nextSignificant(seq, create + 1);
    if (!ctx.ddl || table < 0 || !seq[static_cast<size_t>(create)].isWord("CREATE") ||
        !seq[static_cast<size_t>(table)].isWord("TABLE"))
        return;
    Node* columns = nullptr;
    for (Node& n : seq)
        if (n.isParen()) {
            columns = &n;
            break;
        }
    if (!columns)
        return;
    // Split the column list into definitions.
    std::vector<Nodes> defs(1);
    for (Node& n : columns->children) {
        if (n.isPunct(','))
            defs.emplace_back();
        else
            defs.back().push_back(std::move(n));
    }
    std::set<std::string> keyColumns;
    for (const Nodes& def : defs) {
        const int first = nextSignificant(def, 0);
        if (first < 0)
            continue;
        const bool constraint = def[static_cast<size_t>(first)].isWord("PRIMARY") ||
                                def[static_cast<size_t>(first)].isWord("CONSTRAINT");
        if (constraint && hasWords(def, "PRIMARY", "KEY")) {
            for (const Node& n : def)
                if (n.isParen())
                    for (const Node& c : n.children)
                        if (c.kind == TokenKind::Word)
                            keyColumns.insert(upper(c.text));
        } else if (!constraint && hasWords(def, "PRIMARY", "KEY")) {
            keyColumns.insert(upper(def[static_cast<size_t>(first)].text));
        }
    }
    columns->children.clear();
    for (size_t d = 0; d < defs.size(); ++d) {
        Nodes& def = defs[d];
        const int first = nextSignificant(def, 0);
        if (first >= 0 && !def[static_cast<size_t>(first)].group &&
            keyColumns.count(upper(def[static_cast<size_t>(first)].text)) &&
            !hasWords(def, "NOT", "NULL")) {
            const int last = prevSignificant(def, static_cast<int>(def.size()) - 1);
            def.insert(def.begin() + last + 1, Node::word(" NOT NULL"));
        }
        if (d)
            columns->children.push_back(Node::raw(TokenKind::Punct, ","));
        columns->children.insert(columns->children.end(), def.begin(), def.end());
    }
}

} // namespace korva::sql
