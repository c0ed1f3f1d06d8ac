// Statement splitting for korva-host sql.
#include "sql_script.h"

#include <cctype>

namespace korva::host {
namespace {

enum class Scan
{
    Code,
    Quote,       // inside '...'
    Name,        // inside "..."
    BlockComment // inside /* ... */
};

struct LineScan
{
    size_t first = std::string::npos; // first character of code on the line
    size_t last = std::string::npos;  // last character of code on the line
};

bool blank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Follows quotes and comments through one line, carrying the state over to the next.
LineScan scanLine(const std::string& line, Scan& state)
{
    LineScan found;
    const auto code = [&](size_t i) {
        if (found.first == std::string::npos)
            found.first = i;
        found.last = i;
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        switch (state) {
        case Scan::Quote:
        case Scan::Name:
            code(i);
            if (c == (state == Scan::Quote ? '\'' : '"'))
                state = Scan::Code;
            break;
        case Scan::BlockComment:
            if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                state = Scan::Code;
                ++i;
            }
            break;
        case Scan::Code:
            if (c == '-' && i + 1 < line.size() && line[i + 1] == '-')
                return found;
            if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
                state = Scan::BlockComment;
                ++i;
                break;
            }
            if (c == '\'')
                state = Scan::Quote;
            else if (c == '"')
                state = Scan::Name;
            if (!blank(c))
                code(i);
            break;
        }
    }
    return found;
}

std::string upperWord(const std::string& line, size_t at)
{
    std::string w;
    while (at < line.size() && (std::isalnum(static_cast<unsigned char>(line[at])) || line[at] == '_'))
        w += static_cast<char>(std::toupper(static_cast<unsigned char>(line[at++])));
    return w;
}

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

} // namespace

std::optional<std::string> SqlScript::next()
{
    std::string text;
    std::string line;
    Scan state = Scan::Code;
    bool started = false; // a word of code has been seen
    bool block = false;
    while (std::getline(m_in, line)) {
        ++m_lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (started && trim(line) == "/")
            return text;
        LineScan scan = scanLine(line, state);
        if (!started) {
            if (scan.first == std::string::npos)
                continue; // blank and comment lines between statements
            started = true;
            m_startLine = m_lineNo;
            // What comes before the first word is blanks and comments, maybe the end of one
            // begun on an earlier line: the statement starts at its first word.
            line.erase(0, scan.first);
            scan.last -= scan.first;
            const std::string word = upperWord(line, 0);
            block = word == "BEGIN" || word == "DECLARE";
        }
        if (!block && state == Scan::Code && scan.last != std::string::npos &&
            line[scan.last] == ';') {
            text += line.substr(0, scan.last);
            return text;
        }
        text += line;
        text += '\n';
    }
    if (started)
        return text;
    return std::nullopt;
}

} // namespace korva::host
