#include "app/cli/Cli.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    // Reports are laid out and written to PDF with fonts: a GUI application without a
    // screen (offscreen) unless the environment chose a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return vardel::cli::run(args, out, err);
}
