// korva-bench: runs one benchmark sub-command and prints its figures. Speed goals are checked
// here, by a person reading the output, never by timed tests.
#include "commands.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const auto usage = [] {
        std::fprintf(stderr, "usage: korva-bench COMMAND [options]\n");
        for (int i = 0; i < korva::bench::commandCount(); ++i)
            std::fprintf(stderr, "  %s\n", korva::bench::commands()[i].usage);
        return 2;
    };
    if (arguments.isEmpty())
        return usage();
    for (int i = 0; i < korva::bench::commandCount(); ++i) {
        const korva::bench::Command& command = korva::bench::commands()[i];
        if (arguments.front() == QLatin1StringView(command.name))
            return command.run(arguments.mid(1));
    }
    std::fprintf(stderr, "korva-bench: unknown command \"%s\"\n",
                 qUtf8Printable(arguments.front()));
    return usage();
}
