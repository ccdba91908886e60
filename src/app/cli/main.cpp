#include "app/cli/Cli.h"
#include "app/cli/FusoHorario.h"
#include "app/cli/PastaExecucao.h"
#include "app/cli/TraducoesQt.h"

#include <QGuiApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Reports are laid out and written to PDF with fonts: a GUI application without a
    // screen (offscreen) unless the environment chose a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Batch sessions (cron, CI, root) often have no runtime folder; Qt would warn about it on
    // standard error, where the job's own messages go.
    vardel::preparaPastaExecucao();
    // The local time zone read once, not at every date read from the database.
    vardel::FusoHorario::fixa();
    QGuiApplication app(argc, argv);
    vardel::TraducoesQt::instala(app);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return vardel::cli::run(args, out, err, isatty(STDERR_FILENO) == 1);
}
