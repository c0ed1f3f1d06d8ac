// Splits an SQL script into statements the way korva-host sql reads it: an SQL statement ends
// with ';' as the last thing on a line apart from comments (the ';' is not sent); a PL/SQL
// block, starting with BEGIN or DECLARE, ends with a line holding only '/' (the block is sent
// with its END;). Quotes and comments are followed, so a ';' or '--' inside a string does not
// end anything, and comments after the last statement are not a statement.
#pragma once

#include <istream>
#include <optional>
#include <string>

namespace korva::host {

class SqlScript
{
public:
    explicit SqlScript(std::istream& in) : m_in(in) {}
    // The next statement, or nullopt at the end. A statement left open at the end is returned
    // as it is.
    std::optional<std::string> next();
    // Line of the script (from 1) where the statement last returned starts: its first word,
    // past any comment before it.
    int line() const { return m_startLine; }

private:
    std::istream& m_in;
    int m_lineNo = 0;
    int m_startLine = 0;
};

} // namespace korva::host
