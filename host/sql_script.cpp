// Statement splitting for korva-host sql.
#include "sql_script.h"

#include <cctype>

namespace korva::host {
namespace {

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// First word of the statement text, skipping blanks and comment lines.
std::string firstWord(const std::string& text)
{
    size_t i = 0;
    for (;;) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (text.compare(i, 2, "--") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos)
                return {};
            continue;
        }
        if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i == std::string::npos)
                return {};
            i += 2;
            continue;
        }
        break;
    }
    std::string w;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
        w += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    return w;
}

} // namespace

std::optional<std::string> SqlScript::next()
{
    std::string text;
    std::string line;
    bool any = false;
    while (std::getline(m_in, line)) {
        ++m_lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string t = trim(line);
        if (!any) {
            if (t.empty() || t.rfind("--", 0) == 0)
                continue; // blank and comment lines between statements
            any = true;
            m_startLine = m_lineNo;
        }
        const std::string word = firstWord(text + line);
        const bool block = word == "BEGIN" || word == "DECLARE";
        if (t == "/")
            return text;
        text += line;
        text += '\n';
        if (!block && !t.empty() && t.back() == ';' && t.rfind("--", 0) != 0) {
            const size_t semi = text.rfind(';');
            text.erase(semi);
            return text;
        }
    }
    if (any && !trim(text).empty())
        return text;
    return std::nullopt;
}

} // namespace korva::host
