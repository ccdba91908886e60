#include "app/cli/Cli.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    // Reports need fonts and painting, not a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return vardel::cli::run(args, out, err);
}
