// Index of the rewrite rules. Each rule rewrites one construct of the Oracle dialect over a
// statement tree, one nesting level at a time, and lives in its own file:
//   rule_column_names.cpp  Oracle's names for unaliased expression columns (on PostgreSQL,
//                       for every outer column)
//   rule_literals.cpp   '' as NULL, binds, SYSDATE, user, DATE '...' literals
//   rule_names.cpp      upper-casing, SCHEMA.TABLE, DUAL, default aliases, package routines
//   rule_builtins.cpp   Oracle built-in functions (decode, nvl, substr, to_char, ...)
//   rule_delete.cpp     DELETE table WHERE ... without FROM
//   rule_dml_alias.cpp  aliases of UPDATE / DELETE targets
//   rule_primary_key.cpp  NOT NULL on primary key columns of CREATE TABLE
//   rule_null_order.cpp Oracle's null placement in ORDER BY (also inside OVER)
//   rule_division.cpp   x / y as a real division that refuses a zero divisor
//   rule_concat.cpp     || with Oracle's precedence, skipping NULLs
//   rule_arithmetic.cpp + - * / as decimal arithmetic with Oracle's precedence, one flat call
//                       a chain (on PostgreSQL, numeric and infix: whole literals decimal)
//   rule_answer_sets.cpp  calls of such functions answered by one join of their answers for
//                       every key (InlineRoutine::answerSet)
//   rule_inline_routines.cpp  calls of the engine's inlinable server functions as sub-selects
//                       of their bodies (SchemaHints::inlineRoutines)
//   rule_unsupported.cpp  (+) joins, ROWNUM, CONNECT BY, sequences: refused by name
//   rule_column_types.cpp  INSERT / UPDATE values fitted to NUMBER(p,s) and VARCHAR2(n);
//                          NUMBER(*,s) and VARCHAR2(n CHAR) in CREATE TABLE, and the
//                          target's column types there; session lists' national texts
// plsql_block.cpp splits BEGIN ... END; blocks and SET ROLE before the rules run.
#pragma once

#include <functional>
#include <optional>

#include "node.h"
#include "target_dialect.h"
#include "translator.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korva::sql {

struct RuleContext
{
    const TargetDialect& target;
    std::vector<std::string> binds; // distinct, lower case, first-use order (hidden binds included)
    bool ddl = false;               // CREATE / DROP: names are being defined, not looked up
    const SchemaHints* hints = nullptr;
    int depth = 0; // nesting level of the sequence a rule is working on (applyDeep keeps it)
    bool starColumns = false; // set by ruleColumnNames (Step::starColumns)
    std::unordered_map<std::string, size_t> knownBinds; // name -> 1-based place in binds
    int inlined = 0;    // server functions read as sub-selects so far (each names its arguments)
    int answerSets = 0; // answer sets joined so far (each names its join)
    // The answer sets' query written to be costed, not run: a key a set lacks reads NULL, so
    // that the fallback calls, which the planner costs as if every row took them, are left out.
    bool answerSetsCosted = false;

    void addBind(const std::string& lowerName);
    size_t bindPosition(const std::string& lowerName) const { return knownBinds.at(lowerName); }
};

void ruleColumnNames(Nodes& seq, RuleContext& ctx);
void ruleLiterals(Nodes& seq, RuleContext& ctx);
void ruleNames(Nodes& seq, RuleContext& ctx);
void ruleBuiltins(Nodes& seq, RuleContext& ctx);
void ruleDelete(Nodes& seq, RuleContext& ctx);
void ruleDmlAlias(Nodes& seq, RuleContext& ctx);
void ruleUnsupported(Nodes& seq, RuleContext& ctx);
void rulePrimaryKey(Nodes& seq, RuleContext& ctx);
void ruleNullOrder(Nodes& seq, RuleContext& ctx);
void ruleDivision(Nodes& seq, RuleContext& ctx);
void ruleConcat(Nodes& seq, RuleContext& ctx);
void ruleArithmetic(Nodes& seq, RuleContext& ctx);
// Runs once, on the statement's top level (it walks the sub-selects that run once itself).
void ruleAnswerSets(Nodes& tree, RuleContext& ctx);
void ruleInlineRoutines(Nodes& seq, RuleContext& ctx);
// Runs last, on the statement's top level, over the target's names.
void ruleColumnTypes(Nodes& seq, RuleContext& ctx);

// Applies rule to seq and, children first, to every group inside it.
template <typename Rule> void applyDeep(Nodes& seq, RuleContext& ctx, Rule rule)
{
    for (Node& n : seq)
        if (n.group) {
            ++ctx.depth;
            applyDeep(n.children, ctx, rule);
            --ctx.depth;
        }
    rule(seq, ctx);
}

// Operand scanning shared by the division and concatenation rules: the end (exclusive) of the
// primary expression that starts at seq[i] (a literal, bind, name, function call with an
// optional OVER (...), parenthesised group or CASE ... END), or -1 when seq[i] starts none.
int primaryEnd(const Nodes& seq, int i);
// A chain of operands joined by operators: operand ranges [first, second) and the operators'
// positions between them, in order.
struct Chain
{
    std::vector<std::pair<int, int>> operands;
    std::vector<int> ops;
};
// Offers rewrite every chain of operands ("[+|-]* primary") of seq joined by isOperator, left to
// right; a chain it answers with nodes is replaced by them once all chains are seen, so the pass
// stays linear in seq's length.
void rewriteChains(Nodes& seq, bool (*isOperator)(const Node&),
                   const std::function<std::optional<Nodes>(const Chain&)>& rewrite);
// The nodes of seq[from, to), moved out: a chain's operands are read once.
Nodes take(Nodes& seq, int from, int to);
// A call's arguments: the children of its parentheses split at their commas, blanks kept.
std::vector<Nodes> splitArguments(Nodes children);
// The height of the tallest node of nodes.
int tallest(const Nodes& nodes);

} // namespace korva::sql
