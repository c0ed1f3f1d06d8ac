// The commands of korva-host, one row each.
#include "command.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace korva::host {

int runInitDb(const Arguments& args);
int runSql(const Arguments& args);
int runRun(const Arguments& args);
int runBalanceSheet(const Arguments& args);

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"init-db", "FILE [--demo | --scale N]",
         "creates a new database (empty, demo data, or synthetic data of scale N)", runInitDb},
        {"sql", "FILE [--user NAME]",
         "runs Oracle-dialect statements from standard input and prints the results", runSql},
        {"run", "FILE [--user NAME] [--language N] [--company N]",
         "loads the report module as the ERP does: session rows, DBSync, the balance sheet "
         "(modal), LibExit",
         runRun},
        {"balance-sheet",
         "FILE --company N [--local-company N] --from YYYY-MM-DD --to YYYY-MM-DD --base-date "
         "YYYY-MM-DD "
         "--warehouses 4,8 [--hide-zero] --rows [--user NAME]",
         "runs the balance sheet query through the module's database layer and prints its rows",
         runBalanceSheet},
    };
    return table;
}

const Command& findCommand(const char* name)
{
    for (const Command& c : commands())
        if (std::strcmp(c.name, name) == 0)
            return c;
    throw std::invalid_argument(name);
}

int usageError(const Command& command, const std::string& problem)
{
    std::fprintf(stderr, "korva-host %s: %s\nusage: korva-host %s %s\n", command.name,
                 problem.c_str(), command.name, command.usage);
    return 2;
}

} // namespace korva::host
