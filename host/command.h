// A korva-host command: its name, its usage line, and the function that runs it with the
// arguments after the name. The table of commands is in command_table.cpp; adding a command
// is one file (cmd_<name>.cpp) plus one row there.
#pragma once

#include <string>
#include <vector>

namespace korva::host {

using Arguments = std::vector<std::string>;

struct Command
{
    const char* name;
    const char* usage;   // "FILE [--demo | --scale N]"
    const char* summary; // one line for the help text
    int (*run)(const Arguments& args);
};

const std::vector<Command>& commands();

// Prints "usage: korva-host <name> <usage>" to standard error and returns 2.
int usageError(const Command& command, const std::string& problem);
const Command& findCommand(const char* name);

} // namespace korva::host
