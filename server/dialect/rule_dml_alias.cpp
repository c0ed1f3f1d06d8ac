// UPDATE and DELETE targets: Oracle allows "UPDATE KORVA_MAT.ALMOXARIFADO a SET a.nome = ..."
// and qualifying columns by the bare table name; the target engine takes neither an alias on
// the target nor the bare name. The alias is dropped and every "alias.column" (or
// "bare_name.column") in the statement is qualified by the target table's own name instead.
#include "rules.h"

namespace korva::sql {
namespace {

void requalify(Nodes& seq, const std::string& alias, const std::string& table)
{
    for (size_t i = 0; i < seq.size(); ++i) {
        Node& n = seq[i];
        if (n.group) {
            requalify(n.children, alias, table);
            continue;
        }
        const bool qualifier = n.kind == TokenKind::Word && i + 1 < seq.size() &&
                               seq[i + 1].isPunct('.') && !(i > 0 && seq[i - 1].isPunct('.'));
        if (qualifier && upper(n.text) == alias)
            n.text = table;
    }
}

// "SET t.col = ..." is Oracle; the target wants "SET col = ...".
void unqualifyAssignments(Nodes& seq, int from)
{
    bool inSet = false;
    bool assignmentStart = false;
    SeqEdits edits;
    for (int i = from; i < static_cast<int>(seq.size()); ++i) {
        const Node& n = seq[static_cast<size_t>(i)];
        if (n.isBlank())
            continue;
        if (n.isWord("SET")) {
            inSet = assignmentStart = true;
            continue;
        }
        if (n.isWord("WHERE") || n.isWord("RETURNING"))
            break;
        if (inSet && assignmentStart && n.kind == TokenKind::Word &&
            i + 2 < static_cast<int>(seq.size()) && seq[static_cast<size_t>(i + 1)].isPunct('.')) {
            edits.replace(i, i + 2, {});
            i += 1;
        }
        assignmentStart = inSet && n.isPunct(',');
    }
    edits.apply(seq);
}

} // namespace

void ruleDmlAlias(Nodes& seq, RuleContext& ctx)
{
    int i = nextSignificant(seq, 0);
    if (i < 0)
        return;
    const bool update = seq[static_cast<size_t>(i)].isWord("UPDATE");
    if (!update && !seq[static_cast<size_t>(i)].isWord("DELETE"))
        return;
    i = nextSignificant(seq, i + 1);
    if (!update && i >= 0 && seq[static_cast<size_t>(i)].isWord("FROM"))
        i = nextSignificant(seq, i + 1);
    if (i < 0 || seq[static_cast<size_t>(i)].kind != TokenKind::Word)
        return;
    QualifiedName name;
    int last = i;
    name.parts.push_back(upper(seq[static_cast<size_t>(i)].text));
    while (last + 2 < static_cast<int>(seq.size()) &&
           seq[static_cast<size_t>(last + 1)].isPunct('.') &&
           seq[static_cast<size_t>(last + 2)].kind == TokenKind::Word) {
        last += 2;
        name.parts.push_back(upper(seq[static_cast<size_t>(last)].text));
    }
    if (name.parts.size() < 2 || !isServerSchema(name.parts.front()))
        return;
    std::string alias = name.parts.back();
    int a = nextSignificant(seq, last + 1);
    if (a >= 0 && seq[static_cast<size_t>(a)].isWord("AS")) {
        seq.erase(seq.begin() + a);
        a = nextSignificant(seq, a);
    }
    if (a >= 0 && seq[static_cast<size_t>(a)].kind == TokenKind::Word &&
        !isReservedWord(upper(seq[static_cast<size_t>(a)].text))) {
        alias = upper(seq[static_cast<size_t>(a)].text);
        seq.erase(seq.begin() + a);
    }
    Nodes rest(seq.begin() + last + 1, seq.end());
    requalify(rest, alias, ctx.target.tableName(name));
    std::move(rest.begin(), rest.end(), seq.begin() + last + 1);
    if (update)
        unqualifyAssignments(seq, last + 1);
}

} // namespace korva::sql
