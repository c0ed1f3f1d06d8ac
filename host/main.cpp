// korva-host: the stand-in for the ERP that loads the report module, and the developer's tool
// around the embedded server. Dispatches to the command table.
#include "command.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace korva::host;
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        std::fprintf(argc < 2 ? stderr : stdout,
                     "usage: korva-host COMMAND [ARGUMENTS]\n\ncommands:\n");
        for (const Command& c : commands())
            std::fprintf(argc < 2 ? stderr : stdout, "  %s %s\n      %s\n", c.name, c.usage,
                         c.summary);
        return argc < 2 ? 2 : 0;
    }
    for (const Command& c : commands()) {
        if (std::strcmp(c.name, argv[1]) != 0)
            continue;
        try {
            return runCommand(c, std::vector<std::string>(argv + 2, argv + argc));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "korva-host %s: %s\n", c.name, e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "korva-host: unknown command '%s' (korva-host --help lists them)\n",
                 argv[1]);
    return 2;
}
