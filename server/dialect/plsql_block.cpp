// PL/SQL anonymous blocks as the module sends them: BEGIN, then procedure calls (with or
// without parentheses, binds inside) and DML statements, each ended by ';', then END;
// in any mix of line breaks and blanks. Anything richer (DECLARE, IF, loops, nested blocks)
// is refused with the PL/SQL error rather than run half-understood.
#include "plsql_block.h"

#include "node.h"

namespace korva::sql {
namespace {

// Counts a token as significant unless it is a Space or a Comment; the block is parsed over
// significant tokens only.
bool isSig(const Token& t)
{
    return t.kind != TokenKind::Space && t.kind != TokenKind::Comment;
}

// Every syntax refusal in a block carries error number 6550 with the message prefixed "PLS-00103:
// ", at the given offset.
[[noreturn]] void plsError(const std::string& what, int offset)
{
    throw Error(6550, "PLS-00103: " + what, offset);
}

} // namespace

// Walks the significant tokens: it checks the block's closing END, then cuts the body into
// statements at each ';' outside parentheses, and turns each statement into a step according to
// its first word.
Translation translateBlock(std::string_view text, const std::vector<Token>& tokens,
                           const TargetDialect& target, const SchemaHints* hints)
{
    // Positions k, stop, j and m below index into sig, and sig[k] turns them back into token
    // indexes.
    std::vector<size_t> sig;
    for (size_t i = 0; i < tokens.size(); ++i)
        if (isSig(tokens[i]))
            sig.push_back(i);
    auto txt = [&](size_t k) { return tokenText(text, tokens[sig[k]]); };
    // Checks k against sig's size first, so callers may ask one past the end.
    auto isWord = [&](size_t k, std::string_view w) {
        return k < sig.size() && tokens[sig[k]].kind == TokenKind::Word && upper(txt(k)) == w;
    };
    if (isWord(0, "DECLARE"))
        plsError("DECLARE sections are not supported by the KORVA server", tokens[sig[0]].offset);

    // The block ends with END [label] ; and nothing after it.
    size_t last = sig.size() - 1;
    // Accepts "END;" and "END label;": after the ';' is dropped, last rests on END, or on the
    // label with END just before it. For "BEGIN x.p; END blk ;" last moves from ';' (7) to blk (6)
    // to END (5).
    if (txt(last) == ";")
        --last;
    else
        plsError("Encountered the symbol \"end-of-file\" when expecting \";\" after END", -1);
    if (!isWord(last, "END")) {
        if (last > 0 && isWord(last - 1, "END"))
            --last;
        else
            plsError("Encountered the symbol \"end-of-file\" when expecting END", -1);
    }

    Translation out;
    BindCollector binds{out.binds};
    // Starts at 1 to skip the block's opening BEGIN; the loop stops at the closing END.
    size_t k = 1;
    while (k < last) {
        // One statement: up to the next ';' outside parentheses.
        size_t stop = k;
        // A ';' inside a call's argument list does not end the statement.
        int depth = 0;
        while (stop < last) {
            const std::string_view s = txt(stop);
            if (s == "(")
                ++depth;
            else if (s == ")")
                --depth;
            else if (s == ";" && depth == 0)
                break;
            ++stop;
        }
        // Reaching END without a ';' means the last statement is unterminated.
        if (stop >= last)
            plsError("Encountered the symbol \"END\" when expecting \";\"", tokens[sig[k]].offset);
        // A non-Word first token gives an empty head, which matches no branch below except the
        // final error.
        const std::string head =
            tokens[sig[k]].kind == TokenKind::Word ? upper(txt(k)) : std::string();
        // Token indexes, blanks included, with the ';' excluded as the end bound.
        const size_t begin = sig[k];
        const size_t end = sig[stop];
        if (head == "NULL" && stop == k + 1) {
            // NULL; does nothing
        } else if (head == "INSERT" || head == "UPDATE" || head == "DELETE" || head == "MERGE") {
            // The shared BindCollector keeps bind names in first-use order across all statements
            // of the block.
            out.steps.push_back(translateStatement(text, tokens, begin, end, Step::Kind::Dml,
                                                   target, binds, hints));
        } else if (head == "COMMIT" || head == "ROLLBACK") {
            Step s;
            s.kind = Step::Kind::Transaction;
            s.text = head;
            out.steps.push_back(s);
        } else if (tokens[sig[k]].kind == TokenKind::Word && !isReservedWord(head) &&
                   head != "IF" && head != "BEGIN" && head != "DECLARE" && head != "LOOP" &&
                   head != "FOR" && head != "WHILE" && head != "RAISE") {
            // A procedure call: SCHEMA[.PACKAGE].NAME [ ( args ) ] and nothing else.
            size_t j = k + 1;
            // Follows "name . Word" pairs. For "PKG.P(:a)" j stops at '(', and the loop below
            // collects PKG and P.
            while (j + 1 < stop && txt(j) == "." && tokens[sig[j + 1]].kind == TokenKind::Word)
                j += 2;
            QualifiedName name;
            for (size_t p = k; p < j; p += 2)
                name.parts.push_back(upper(txt(p)));
            // Anything after the name must be one parenthesised list ending right before the ';';
            // m finds its matching ')'. The min keeps the error offset inside the statement.
            if (j < stop) {
                if (txt(j) != "(")
                    plsError("Encountered the symbol \"" + std::string(txt(j)) +
                                 "\" in a procedure call",
                             tokens[sig[j]].offset);
                int d = 0;
                size_t m = j;
                for (; m < stop; ++m) {
                    if (txt(m) == "(")
                        ++d;
                    else if (txt(m) == ")" && --d == 0)
                        break;
                }
                if (m + 1 != stop)
                    plsError("Encountered unexpected text after a procedure call",
                             tokens[sig[std::min(m + 1, stop)]].offset);
            }
            // Requires a qualified name whose first part passes isServerSchema.
            if (name.parts.size() < 2 || !isServerSchema(name.parts.front()))
                throw Error(6550, "PLS-00201: identifier '" + name.joined() + "' must be declared",
                            tokens[sig[k]].offset);
            // Run the call as "SELECT name(args)": same rules as any expression.
            Step s = translateStatement(text, tokens, begin, end, Step::Kind::Call, target,
                                        binds, hints);
            // The call is run as a query, with the translated call text as its select list.
            s.text = "SELECT " + s.text;
            out.steps.push_back(std::move(s));
        } else {
            plsError("Encountered the symbol \"" + std::string(txt(k)) +
                         "\"; only procedure calls and DML are "
                         "supported inside a block",
                     tokens[sig[k]].offset);
        }
        // Resumes after this statement's ';'.
        k = stop + 1;
    }
    return out;
}

// Expects sig[1] to be ROLE and sig[2] to be the role. An unquoted role is upper-cased, and a
// quoted one keeps its case.
Step translateSetRole(std::string_view text, const std::vector<Token>& tokens,
                      const std::vector<size_t>& sig)
{
    auto txt = [&](size_t k) {
        return k < sig.size() ? tokenText(text, tokens[sig[k]]) : std::string_view();
    };
    size_t n = sig.size();
    // The trailing ';' is left out of n, so n == 3 means no password clause.
    if (n > 0 && txt(n - 1) == ";")
        --n;
    if (n < 3 || upper(txt(1)) != "ROLE")
        throw Error(922, "missing or invalid option (only SET ROLE is supported)",
                    tokens[sig[0]].offset);
    Step s;
    s.kind = Step::Kind::SetRole;
    const Token& role = tokens[sig[2]];
    s.role = role.kind == TokenKind::QuotedIdent ? unquote(tokenText(text, role))
                                                 : upper(tokenText(text, role));
    if (n == 3)
        return s;
    // IDENTIFIED BY needs at least one password token, hence n >= 6.
    if (n < 6 || upper(txt(3)) != "IDENTIFIED" || upper(txt(4)) != "BY")
        throw Error(933, "SQL command not properly ended (expected IDENTIFIED BY password)",
                    tokens[sig[3]].offset);
    // The password is everything after BY, as written ("2x-y" is three tokens but one password);
    // a quoted one loses its quotes. It never appears in a message.
    const Token& first = tokens[sig[5]];
    const Token& last = tokens[sig[n - 1]];
    // Several tokens are copied as one source span, blanks between them included, from the first
    // token's start to the last token's end.
    if (n == 6 && first.kind == TokenKind::QuotedIdent)
        s.password = unquote(tokenText(text, first));
    else
        s.password =
            std::string(text.substr(static_cast<size_t>(first.offset),
                                    static_cast<size_t>(last.offset + last.length - first.offset)));
    // The password is left out of the step's text.
    s.text = "SET ROLE " + s.role;
    return s;
}

} // namespace korva::sql
