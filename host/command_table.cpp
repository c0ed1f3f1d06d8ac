// The commands of korva-host, one row each, with their flags one row each.
#include "command.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace korva::host {

int runInitDb(const CommandLine& args);
int runSql(const CommandLine& args);
int runRun(const CommandLine& args);
int runBalanceSheet(const CommandLine& args);

namespace {
constexpr Flag kUser = {"--user", "NAME", "connects as this user (default KORVA)"};
} // namespace

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"init-db",
         "FILE|CONNECTION [--demo | --scale N] [--replace] [--deployment FILE]",
         "creates a new database (empty, demo data, or synthetic data of scale N): a file, or "
         "the KORVA schemas in an existing PostgreSQL database",
         {
             {"--demo", nullptr, "seeds the demo data set"},
             {"--scale", "N", "seeds synthetic data of scale N (1 to 1000000)"},
             {"--replace", nullptr, "PostgreSQL: drops a KORVA database it already holds first"},
             {"--deployment", "FILE",
              "PostgreSQL: the deployment file the generated role password goes to"},
         },
         runInitDb},
        {"sql",
         "FILE [--user NAME]",
         "runs Oracle-dialect statements from standard input and prints the results",
         {kUser},
         runSql},
        {"run",
         "FILE [--user NAME] [--language N] [--company N] [--close-after SECONDS]",
         "loads the report module as the ERP does: session rows, DBSync, the balance sheet "
         "(modal), LibExit",
         {
             kUser,
             {"--language", "N", "the session's language number (default 1)"},
             {"--company", "N", "the session's current company (default 1)"},
             {"--close-after", "SECONDS",
              "closes the module's windows after that time, naming them"},
         },
         runRun},
        {"balance-sheet",
         "FILE --company N [--local-company N] --from YYYY-MM-DD --to YYYY-MM-DD --base-date "
         "YYYY-MM-DD "
         "--warehouses 4,8 [--hide-zero] (--rows | --detail KEY | --pdf OUT | --xlsx OUT "
         "[--with-detail]) [--user NAME]",
         "runs the balance sheet query through the module's database layer and prints its rows "
         "or the documents of one line, or writes the report as a PDF or a workbook",
         {
             {"--company", "N", "the company, 0 for all"},
             {"--local-company", "N", "the local company, 0 for all (the default)"},
             {"--from", "YYYY-MM-DD", "first day of the period"},
             {"--to", "YYYY-MM-DD", "last day of the period"},
             {"--base-date", "YYYY-MM-DD", "the date the balances are taken at"},
             {"--warehouses", "4,8", "the warehouse codes, separated by commas"},
             {"--hide-zero", nullptr, "leaves out the rows whose balance is zero"},
             {"--rows", nullptr, "prints the rows, tab-separated, after a header line"},
             {"--detail", "KEY",
              "prints the documents of the line ORIGEM:GROUP:CODE:DETAILS (as --rows prints "
              "them), tab-separated, after a header line and before their sum"},
             {"--pdf", "OUT", "writes the printed report to the PDF file OUT"},
             {"--xlsx", "OUT", "writes the report as a workbook that keeps its groups and totals"},
             {"--with-detail", nullptr,
              "with --xlsx: adds a sheet that lists under each line the documents that make it"},
             kUser,
         },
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

int commandHelp(const Command& command)
{
    std::printf("usage: korva-host %s %s\n%s\n\nflags:\n%s", command.name, command.usage,
                command.summary, korva::cli::flagsHelp(command.flags).c_str());
    return 0;
}

int runCommand(const Command& command, const std::vector<std::string>& args)
{
    CommandLine line;
    const std::string problem = korva::cli::readFlags(args, command.flags, 1, line);
    if (line.help)
        return commandHelp(command);
    if (!problem.empty())
        return usageError(command, problem);
    if (line.operands.empty())
        return usageError(command, "the database FILE is missing");
    return command.run(line);
}

} // namespace korva::host
