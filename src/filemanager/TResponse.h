#pragma once
// Result collector: a type (Success until an error, warning or information is recorded), the
// messages accumulated (CR LF between them), the first control and the first field to focus
// (each recorded once), a "transaction started" flag and a "show message on success" flag.
// Thread-safe: a background task and the interface thread may share one.
//
//   IResponse r = TResponse::New();
//   r->AdicionarErroSe(nome.trimmed().isEmpty(), "Informe o nome.", "edNome");
//   if (!r->Sucesso()) userInterface().error(r->Mensagem());

#include "filemanager/IResponse.h"

#include <QMutex>
#include <QString>

namespace vardel
{

class TResponse
{
public:
    static IResponse New();
    TResponse() = default;

    // Type Error/Warning/Info; a non-blank message is appended, and the control (or field)
    // becomes the focus target when none is recorded yet.
    TResponse &AdicionarErro(const QString &mensagem, const QString &controle = {});
    TResponse &AdicionarErroCampo(const QString &mensagem, const QString &campo);
    TResponse &AdicionarAviso(const QString &mensagem, const QString &controle = {});
    TResponse &AdicionarInfo(const QString &mensagem, const QString &controle = {});

    // A message for the user that changes no type: a success stays one and shows it.
    TResponse &AdicionarNota(const QString &mensagem);

    // Conditional forms: an error only when the condition holds.
    TResponse &AdicionarErroSe(bool condicao, const QString &mensagem, const QString &controle = {});
    TResponse &AdicionarErroSeNao(bool condicao, const QString &mensagem, const QString &controle = {});
    TResponse &AdicionarErroSeAtribuido(qint64 valor, const QString &mensagem, const QString &controle = {});
    TResponse &AdicionarErroSeNaoAtribuido(
        qint64 valor, const QString &mensagem, const QString &controle = {});
    TResponse &AdicionarErroSeVazio(
        const QString &texto, const QString &mensagem, const QString &controle = {});
    TResponse &AdicionarErroSeNaoVazio(
        const QString &texto, const QString &mensagem, const QString &controle = {});

    bool Sucesso() const;
    TResponseType Tipo() const;
    QString Mensagem() const;
    QString Controle() const;
    QString Campo() const;
    void SetControle(const QString &controle);
    bool TransacaoIniciada() const;
    void SetTransacaoIniciada(bool iniciada);
    bool MostrarMensagemSucesso() const;
    void SetMostrarMensagemSucesso(bool mostrar);

private:
    void adiciona(TResponseType tipo, const QString &mensagem, const QString &controle, const QString &campo);
    mutable QMutex m_mutex;
    TResponseType m_tipo = TResponseType::Success;
    QString m_mensagem, m_controle, m_campo;
    bool m_transacao = false;
    bool m_mostrarSucesso = true;
};

} // namespace vardel
