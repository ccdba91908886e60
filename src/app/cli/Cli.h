#pragma once
// vardel-cli: the program's jobs without windows, for batch use, support and checks.
// Exit codes: 0 done, 1 stopped on an error, 2 wrong usage.

#include "environment/base/UserInterface.h"

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>

namespace vardel
{
class OrdemCronologica;
struct EntradaOrdemCronologica;
class InterrompidoError;
} // namespace vardel

namespace vardel::cli
{

enum ExitCode { Sucesso = 0, Erro = 1, Uso = 2 };

// Arguments of one command after the common options were taken out.
class Args
{
public:
    explicit Args(QStringList args)
        : m_args(std::move(args))
    {
    }
    // Takes "--name VALUE" (or "--name=VALUE"); nullopt when absent. Throws UsageError when
    // the value is missing.
    std::optional<QString> option(const QString &name);
    // Takes "--name"; true when present.
    bool flag(const QString &name);
    // The remaining arguments; throws UsageError when one of them still looks like an option.
    QStringList positional();
    // Everything not taken yet, unchecked.
    QStringList remaining() const { return m_args; }

private:
    QStringList m_args;
};

struct UsageError : std::runtime_error {
    explicit UsageError(const QString &m)
        : std::runtime_error(m.toStdString())
        , message(m)
    {
    }
    QString message;
};

// An output path given on the command line: a relative one is taken from the working folder;
// one written with "\" stays as it is (it is not a path of this machine, and the command
// refuses it where it checks its folder).
QString caminhoSaida(const QString &caminho);

// The SISOCP options shared by sisocp and quebras: --semestre 1|2 (the number) and the
// threshold of --acima as the run reads it. Throw UsageError.
int semestreDe(const std::optional<QString> &texto);
QString limiteAcima(const QString &texto);

class ProgressoTerminal;
struct Context;

// Seconds a SISOCP run waits for rows or a preparation another workstation holds:
// VARDEL_ESPERA_TRAVAS when set, else the run's default (10).
int esperaTravas();

struct Context {
    Args &args;
    QTextStream &out; // standard output
    ConsoleUserInterface &ui; // messages to standard error as "<caption>: <text>"
    ProgressoTerminal &progresso; // progress of long work (drawn only on a terminal)
};

using CommandFunction = int (*)(Context &);

// What a command draws: reports are laid out with fonts and written through a paint device,
// which needs a GUI application (offscreen); a command that draws nothing runs in a core
// application and pays for no platform plugin or font configuration.
enum class Desenho {
    Nunca, // never lays out a report nor paints
    ComPdf, // only when given --pdf
    Sempre, // whenever it runs
};

// One command of the table that drives the dispatch, the general help and each command's
// help ("vardel-cli COMANDO --help").
struct Command {
    const char *name;
    const char *usage; // "caminho CODIGO..."
    const char *summary; // a sentence or two, Portuguese
    // The arguments and options, one per line: "--name VALUE<TAB>what it does" (empty: none).
    const char *options;
    CommandFunction run;
    Desenho desenho = Desenho::Sempre;
};

// Runs vardel-cli with its arguments (without the program name); returns the exit code.
// errTerminal: standard error is a terminal, so long work shows its progress there.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err, bool errTerminal = false);

// Whether the command line names a command that will draw (see Desenho): the program then
// starts a GUI application. Help, the version, usage errors and unknown commands draw nothing.
bool precisaDesenhar(const QStringList &arguments);

// The command table.
std::span<const Command> commands();

// The general help and one command's help, lines of at most 80 columns.
QString helpText();
QString commandHelpText(const QString &name); // empty for an unknown command

// Shows an exception that ended a command: the error handler's translated message (AppException),
// or the reporter set with setErrorReporter.
void reportError(const std::exception &e);
void setErrorReporter(std::function<void(const std::exception &)> reporter);

// Commands (each in its own file).
int comandoCaminho(Context &ctx);
int comandoCriarBaseDemo(Context &ctx);
int comandoSisadi(Context &ctx);
int comandoAnexo1(Context &ctx);
int comandoEmpenhoErro(Context &ctx);
int comandoSisocp(Context &ctx);
int comandoQuebras(Context &ctx);
int comandoDiagnostico(Context &ctx);
int comandoCifra(Context &ctx);
int comandoFluxo(Context &ctx);
int comandoArquivos(Context &ctx);

// A SISOCP run stopped by a signal, the triggers on again: tells the user (standard error)
// and ends the process with the signal's exit code.
[[noreturn]] void terminaInterrompido(Context &ctx, const InterrompidoError &e);

// Tests only: with VARDEL_TESTE_PAUSA=gatilhos the run says "teste: pausa (gatilhos)" once
// the triggers are off, with VARDEL_TESTE_PAUSA=gravacao after the file's first record, and
// waits there (up to a minute, less when a signal comes), so that a test can stop or kill
// the process right there.
void pausaDeTeste(OrdemCronologica &ordem, EntradaOrdemCronologica &entrada, Context &ctx);

// Points the workflow client at the service for a command that talks to it: the installation's
// settings, then --api, else Wendra_Api_Url of Lumet.ini; with neither, a usage error (the
// client's built-in address is never contacted by a command).
void configuraEnderecoWendra(const std::optional<QString> &api);

// Standard input of the commands that read it (cifra); tests give a stream of their own
// (nullptr: back to standard input).
QTextStream &entradaPadrao();
void definirEntradaPadrao(QTextStream *entrada);

} // namespace vardel::cli
