#pragma once
// The application-wide exception handler: every exception that no code catches ends here
// (VardelApplication::notify in the windows, the command runner in vardel-cli). It shows
// the translated message (TraducaoErro) and, after a lost connection, closes and reopens
// the data module's connection. It never re-raises and never ends the program.

#include "environment/firebird/ReconnectingConnection.h"

#include <QString>
#include <exception>

namespace vardel
{

// The running program's file name, lower-cased, without its extension, trimmed.
QString NomeModulo();

// Registers the data module's connection (not owned); nullptr when there is none (no data
// module yet, or it is being destroyed). Without one no reconnection is tried.
void registraConexaoDM(ReconnectingConnection *conexao);
ReconnectingConnection *conexaoDM();

// Registers a connection for as long as it lives: the program wires the data module's
// connection to the handler with one of these beside the module.
class RegistroConexaoDM
{
public:
    explicit RegistroConexaoDM(ReconnectingConnection *conexao);
    ~RegistroConexaoDM(); // unregisters it, unless another took its place
    RegistroConexaoDM(const RegistroConexaoDM &) = delete;
    RegistroConexaoDM &operator=(const RegistroConexaoDM &) = delete;

private:
    ReconnectingConnection *m_conexao;
};

// Makes AppException the application's exception handler. Calling it again changes nothing.
void AtivaAppException();
bool AppExceptionAtivo();
// Back to the plain display (tests; the end of the program).
void DesativaAppException();
// Hooks the handler into DiretorioIni: each call of DiretorioIni activates it, unless the
// program is "talvo_servidor". Called once at start by the programs.
void InstalaGanchoAppException();
// Whether a program of that name (NomeModulo) activates the handler.
bool ProgramaUsaAppException(const QString &nomeModulo);

// Shows the translated message of e and runs the reconnection it asks for. A failure while
// reopening is translated and shown in turn (without a further reconnection). Never throws.
void AppException(const std::exception &e);
// The same for an exception that is not a std::exception.
void AppExceptionDesconhecida();

// The application's exception event: AppException once activated; before that the plain
// display (the exception's own text, caption "Vardel", error icon). Never throws.
void TrataExcecao(const std::exception &e);
void TrataExcecaoDesconhecida();

} // namespace vardel
