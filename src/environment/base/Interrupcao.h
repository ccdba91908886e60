#pragma once
// The end of a program asked for by a signal (SIGINT from Ctrl-C, SIGTERM, SIGHUP when the
// terminal or the session goes). A program installs the handling once, at the start of
// main, before any thread exists:
//
//     Interrupcao::instala();
//
// Then a signal ends the process at once with the exit code 128 + the signal's number, as
// without it, except while work that must not be cut short runs on the main thread:
//
//     {
//         Interrupcao::Adiamento adiada;            // a signal now is only kept
//         ... Interrupcao::verifica(texto);         // at each safe point: throws
//     }                                             // InterrompidoError when one came
//
// The work then undoes what it left half-done (its scopes unwind), and the program's top
// level tells the user and ends with the error's exit code. The Firebird client's own
// shutdown on these signals (it closes every attachment, so nothing could be undone) is
// vetoed while the handling is installed.

#include "environment/base/Errors.h"

namespace vardel
{

// Work stopped by a signal. message() is what the user is told.
class InterrompidoError : public VardelError
{
public:
    InterrompidoError(int sinal, const QString &mensagem)
        : VardelError(mensagem)
        , m_sinal(sinal)
    {
    }
    int sinal() const { return m_sinal; }
    // 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
    int codigoSaida() const { return 128 + m_sinal; }

private:
    int m_sinal;
};

namespace Interrupcao
{

// Handlers of SIGINT, SIGTERM and SIGHUP and the thread that acts on them. Once per process.
void instala();
bool instalada();

// The signal kept during an Adiamento, 0 when none came.
int sinalRecebido();

// Throws InterrompidoError(signal, mensagem) when a signal has been kept.
void verifica(const QString &mensagem);

// While one exists (they nest), a signal is kept instead of ending the process.
class Adiamento
{
public:
    Adiamento();
    ~Adiamento();
    Adiamento(const Adiamento &) = delete;
    Adiamento &operator=(const Adiamento &) = delete;
};

} // namespace Interrupcao

} // namespace vardel
