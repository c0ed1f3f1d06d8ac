// Splits an SQL script into statements the way korva-host sql reads it: an SQL statement ends
// with ';' at the end of a line (the ';' is not sent); a PL/SQL block, starting with BEGIN or
// DECLARE, ends with a line holding only '/' (the block is sent with its END;).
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
    int line() const { return m_startLine; } // first line of the statement last returned

private:
    std::istream& m_in;
    int m_lineNo = 0;
    int m_startLine = 0;
};

} // namespace korva::host
