// korva-bench: runs one benchmark sub-command and prints its figures. Speed goals are checked
// here, by a person reading the output, never by timed tests.
#include "commands.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using korva::bench::Command;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const auto usage = [](FILE* to) {
        std::fprintf(to, "usage: korva-bench COMMAND [options]\n");
        for (const Command& command : korva::bench::commands())
            std::fprintf(to, "  %s  %s\n", korva::bench::usageLine(command).c_str(),
                         command.summary);
        return to == stdout ? 0 : 2;
    };
    if (arguments.isEmpty())
        return usage(stderr);
    if (arguments.front() == u"--help")
        return usage(stdout);
    for (const Command& command : korva::bench::commands()) {
        if (arguments.front() != QLatin1StringView(command.name))
            continue;
        std::vector<std::string> args;
        for (const QString& a : arguments.mid(1))
            args.push_back(a.toStdString());
        korva::cli::CommandLine line;
        const std::string problem = korva::cli::readFlags(args, command.flags, 0, line);
        if (line.help) {
            std::printf("usage: korva-bench %s\n%s\n\nflags:\n%s",
                        korva::bench::usageLine(command).c_str(), command.summary,
                        korva::cli::flagsHelp(command.flags).c_str());
            return 0;
        }
        if (!problem.empty()) {
            std::fprintf(stderr, "korva-bench %s: %s\nusage: korva-bench %s\n", command.name,
                         problem.c_str(), korva::bench::usageLine(command).c_str());
            return 2;
        }
        return command.run(arguments.mid(1));
    }
    std::fprintf(stderr, "korva-bench: unknown command \"%s\"\n",
                 qUtf8Printable(arguments.front()));
    return usage(stderr);
}
