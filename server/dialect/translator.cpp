// The front end's driver: tokenizes, decides what kind of statement the text is (query, DML,
// DDL, PL/SQL block, SET ROLE, COMMIT), runs the rewrite rules over each statement and hands
// the engine its steps.
#include "translator.h"

#include "plsql_block.h"
#include "rules.h"

#include <cstdio>

namespace korva::sql {

Error::Error(int code, const std::string& message, int offset)
    : std::runtime_error(format(code, message)), m_code(code), m_offset(offset)
{
}

std::string Error::format(int code, const std::string& message)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    return prefix + message;
}

void throwStatementTooLarge(size_t bytes)
{
    const std::string why =
        bytes > kMaxStatementBytes
            ? "it has " + std::to_string(bytes) + " bytes"
            : "it has more than " + std::to_string(kMaxStatementTokens) + " tokens";
    throw Error(kStatementTooLarge,
                "statement too large for the server: " + why + " (at most " +
                    std::to_string(kMaxStatementBytes) + " bytes and " +
                    std::to_string(kMaxStatementTokens) +
                    " tokens); split it, or stage a long list of values in KORVA.CLAUSULA_IN");
}

std::string QualifiedName::joined() const
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += '.';
        out += parts[i];
    }
    return out;
}

bool isServerSchema(std::string_view u)
{
    return u == "KORVA" || u == "KORVA_FIN" || u == "KORVA_FIS" || u == "KORVA_MAT" ||
           u == "KORVA_VEN" || u == "KORVA_GER";
}

std::string targetTableName(const QualifiedName& name, Target target)
{
    return makeTarget(target)->tableName(name);
}

std::string targetRoutineName(const QualifiedName& name, Target target)
{
    return makeTarget(target)->routineName(name);
}

std::string oracleName(std::string_view t)
{
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '_' && i + 1 < t.size() && t[i + 1] == '_') {
            out += '.';
            ++i;
        } else {
            out += t[i];
        }
    }
    return out;
}

Step translateStatement(std::string_view text, const std::vector<Token>& tokens, size_t begin,
                        size_t end, Step::Kind kind, const TargetDialect& target,
                        BindCollector& allBinds, const SchemaHints* hints)
{
    RuleContext ctx{target, {}, kind == Step::Kind::Ddl, hints, 0, false, {}};
    Nodes tree = buildTree(text, tokens, begin, end);
    applyDeep(tree, ctx, ruleUnsupported);
    if (kind == Step::Kind::Query)
        ruleColumnNames(tree, ctx);
    ruleDelete(tree, ctx);
    ruleDmlAlias(tree, ctx);
    rulePrimaryKey(tree, ctx);
    applyDeep(tree, ctx, ruleLiterals);
    applyDeep(tree, ctx, ruleNames);
    applyDeep(tree, ctx, ruleBuiltins);
    applyDeep(tree, ctx, ruleNullOrder);
    applyDeep(tree, ctx, ruleDivision);
    applyDeep(tree, ctx, ruleConcat);
    applyDeep(tree, ctx, ruleArithmetic);
    Nodes perRow, costed;
    if (kind == Step::Kind::Query && ctx.hints && !ctx.hints->inlineRoutines.empty()) {
        perRow = tree;
        costed = tree;
        ruleAnswerSets(tree, ctx);
        if (ctx.answerSets == 0) {
            perRow.clear();
            costed.clear();
        } else {
            ctx.answerSetsCosted = true;
            ruleAnswerSets(costed, ctx);
            ctx.answerSetsCosted = false;
        }
    }
    if (kind != Step::Kind::Ddl)
        applyDeep(tree, ctx, ruleInlineRoutines);
    if (kind == Step::Kind::Dml || kind == Step::Kind::Ddl)
        ruleColumnTypes(tree, ctx);
    Step step;
    step.kind = kind;
    step.text = emit(tree);
    step.binds = ctx.binds;
    step.starColumns = ctx.starColumns;
    if (!perRow.empty()) {
        applyDeep(perRow, ctx, ruleInlineRoutines);
        step.perRow = emit(perRow);
        applyDeep(costed, ctx, ruleInlineRoutines);
        step.costedWithSets = emit(costed);
    }
    for (const auto& b : ctx.binds)
        if (b != kSysdateBind && b != kUserBind)
            allBinds.add(b);
    return step;
}

Translation translate(std::string_view text, Target targetKind, const SchemaHints* hints)
{
    if (text.size() > kMaxStatementBytes)
        throwStatementTooLarge(text.size());
    const auto target = makeTarget(targetKind);
    const std::vector<Token> tokens = tokenize(text, kMaxStatementTokens);
    std::vector<size_t> sig;
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind != TokenKind::Space && tokens[i].kind != TokenKind::Comment)
            sig.push_back(i);
    if (sig.empty())
        throw Error(900, "invalid SQL statement (the text is empty)");

    Translation out;
    auto word = [&](size_t k) {
        return k < sig.size() && tokens[sig[k]].kind == TokenKind::Word
                   ? upper(tokenText(text, tokens[sig[k]]))
                   : std::string();
    };
    const std::string first = word(0);
    if (first == "BEGIN" || first == "DECLARE") {
        out = translateBlock(text, tokens, *target, hints);
        out.block = true;
        return out;
    }
    if (first == "SET") {
        out.steps.push_back(translateSetRole(text, tokens, sig));
        return out;
    }

    // A plain statement: one trailing ';' is tolerated, any other ';' is not.
    size_t end = tokens.size();
    if (tokenText(text, tokens[sig.back()]) == ";" && tokens[sig.back()].kind == TokenKind::Punct)
        end = sig.back();
    for (size_t k : sig)
        if (k < end && tokens[k].kind == TokenKind::Punct && tokenText(text, tokens[k]) == ";")
            throw Error(911, "invalid character ';' (send one statement at a time)",
                        tokens[k].offset);

    Step::Kind kind;
    if (first == "SELECT" || first == "WITH" ||
        (first.empty() && tokenText(text, tokens[sig[0]]) == "("))
        kind = Step::Kind::Query;
    else if (first == "INSERT" || first == "UPDATE" || first == "DELETE" || first == "MERGE")
        kind = Step::Kind::Dml;
    else if (first == "CREATE" || first == "DROP" || first == "ALTER")
        kind = Step::Kind::Ddl;
    else if (first == "COMMIT" || first == "ROLLBACK" || first == "SAVEPOINT") {
        Step s;
        s.kind = Step::Kind::Transaction;
        s.text = first;
        out.steps.push_back(s);
        return out;
    } else
        throw Error(900, "invalid SQL statement", tokens[sig[0]].offset);
    BindCollector binds{out.binds};
    out.steps.push_back(translateStatement(text, tokens, 0, end, kind, *target, binds, hints));
    return out;
}

} // namespace korva::sql
