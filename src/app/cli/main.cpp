#include "app/cli/Cli.h"
#include "app/comum/FusoHorario.h"
#include "app/comum/PastaExecucao.h"
#include "app/comum/TraducoesQt.h"
#include "environment/base/Interrupcao.h"

#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Ctrl-C, SIGTERM and SIGHUP: before any thread starts (the Firebird client's included).
    vardel::Interrupcao::instala();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Batch sessions (cron, CI, root) often have no runtime folder; Qt would warn about it on
    // standard error, where the job's own messages go.
    vardel::preparaPastaExecucao();
    // The local time zone read once, not at every date read from the database.
    vardel::FusoHorario::fixa();
    // Reports are laid out and written to PDF with fonts: a GUI application without a screen
    // (offscreen, unless the environment chose a platform) for the commands that draw; the
    // others need neither a platform plugin nor the font configuration.
    std::unique_ptr<QCoreApplication> app;
    if (vardel::cli::precisaDesenhar(args)) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    vardel::TraducoesQt::instala(*app);
    args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return vardel::cli::run(args, out, err, isatty(STDERR_FILENO) == 1);
}
