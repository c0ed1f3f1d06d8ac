// The runtime's statements by family, in the order they must be created (a SQL function's body
// is checked against the functions that exist when it is created).
#pragma once

#include <string>
#include <vector>

namespace korva::server::pgruntime {

// Schema, raise_ora, session values, dates as values, Oracle's default texts.
void addCore(std::vector<std::string>& out);
// to_char / to_date / to_number with Oracle's format models and the session's NLS settings.
void addFormats(std::vector<std::string>& out);
// ||, date arithmetic operators, and the text, number and date built-ins.
void addBuiltins(std::vector<std::string>& out);

} // namespace korva::server::pgruntime
