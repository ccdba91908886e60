#pragma once
// Why a database did not open, told from the Firebird status (its GDS codes and the system's
// error number, never its English text), with the words the user reads:
//
//   try { conexao.attach(); }
//   catch (const std::exception &e) {
//       const FalhaAbertura f = FalhaAbertura::de(e, conexao.params().database);
//       if (f.motivo() == FalhaAbertura::Ausente) ...   // the suite's "not found" message
//       else mostra(f.local() + ": " + f.texto());      // "em uso por outro programa", ...
//   }

#include <QString>
#include <exception>

namespace vardel
{

class FalhaAbertura
{
public:
    enum Motivo {
        Nenhum, // it opened
        Ausente, // no file there (or a path of another system)
        Pasta, // a folder stands where the file should be
        EmUso, // another program holds the database (the embedded engine's exclusive lock)
        Invalida, // not a Firebird database, or a damaged (truncated) one
        VersaoIncompativel, // another on-disk structure version (ODS)
        SemPermissao, // not readable and writable by this user
        LoginRecusado, // the server refused the user or the password
        ServidorNaoResponde, // no server answers at the location's host and port
        BibliotecaCliente, // the Firebird client library did not load
        Outro, // anything else: Firebird's own status, or the error's text
    };

    FalhaAbertura() = default;
    FalhaAbertura(Motivo motivo, const QString &local, const QString &detalhe = {});

    // Why an attachment to local failed, from the exception it raised.
    static FalhaAbertura de(const std::exception &erro, const QString &local);

    Motivo motivo() const { return m_motivo; }
    bool abriu() const { return m_motivo == Nenhum; }
    // The database as the installation names it: a path or "host/port:path".
    const QString &local() const { return m_local; }
    // What is wrong, in Portuguese, without the database's name: "em uso por outro programa",
    // "não é uma base de dados Firebird válida (ou está danificada)", "o servidor não responde
    // em host:3050"...; empty when it opened.
    QString texto() const;

    // "host:port" of a location handed to a server ("host/3051:path", "host:path" on the
    // default port 3050, "inet://host:port/path"); empty for a plain path.
    static QString servidorDoLocal(const QString &local);

private:
    Motivo m_motivo = Nenhum;
    QString m_local;
    QString m_detalhe;
};

} // namespace vardel
