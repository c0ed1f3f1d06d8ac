// korva-host init-db FILE [--demo | --scale N]: a new database file with the schemas and the
// role; --demo seeds the demo data set, --scale N a synthetic one.
#include "command.h"

#include "korva/dbi.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace korva::host {

int runInitDb(const CommandLine& args)
{
    const Command& self = findCommand("init-db");
    const std::string& file = args.operands.front();
    int mode = 0;
    int scale = 0;
    if (args.has("--demo") && args.has("--scale"))
        return usageError(self, "--demo and --scale exclude each other");
    if (args.has("--demo"))
        mode = 1;
    if (const auto text = args.value("--scale")) {
        char* end = nullptr;
        const long n = std::strtol(text->c_str(), &end, 10);
        if (text->empty() || !end || *end || n < 1 || n > 1000000)
            return usageError(self, "--scale needs a whole number from 1 to 1000000");
        mode = 2;
        scale = static_cast<int>(n);
    }
    char err[1024] = "";
    if (korva_create_database(file.c_str(), mode, scale, err, sizeof err) != KORVA_OK) {
        std::fprintf(stderr, "%s\n", err);
        return 1;
    }
    const char* how = mode == 1   ? "with the demo data"
                      : mode == 2 ? "with synthetic data"
                                  : "empty";
    std::printf("created %s (%s)\n", file.c_str(), how);
    const char* env = std::getenv("KORVA_ROLE_PASSWORD");
    if (!env || !*env)
        std::printf("role password written to %s.deployment.ini\n", file.c_str());
    return 0;
}

} // namespace korva::host
