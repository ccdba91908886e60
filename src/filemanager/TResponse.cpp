/*
 * Collects the outcome of an operation under one mutex, so that a worker can write while the
 * interface thread reads. The Adicionar methods for errors, warnings and information end in
 * adiciona, which sets the type, joins the message and keeps the first focus target. The
 * conditional forms only decide whether to call AdicionarErro. The mutex is not recursive: a
 * method that holds it must not call another one that locks it.
 */
#include "filemanager/TResponse.h"

#include <QMutexLocker>

namespace vardel
{

IResponse TResponse::New()
{
    return std::make_shared<TResponse>();
}

void TResponse::adiciona(
    TResponseType tipo, const QString &mensagem, const QString &controle, const QString &campo)
{
    QMutexLocker l(&m_mutex);
    // The type is set before the blank check, so an error with a blank message still makes
    // Sucesso() false, though it adds no text and no focus target.
    m_tipo = tipo;
    if (mensagem.trimmed().isEmpty())
        return;
    // "A" and then "B" give "A\r\nB"; the first message gets no separator before it.
    if (!m_mensagem.isEmpty())
        m_mensagem += QStringLiteral("\r\n");
    m_mensagem += mensagem;
    if (m_controle.isEmpty())
        m_controle = controle;
    if (m_campo.isEmpty())
        m_campo = campo;
}

TResponse &TResponse::AdicionarNota(const QString &mensagem)
{
    // Repeats the joining of adiciona without touching m_tipo, so a note leaves Sucesso() as it
    // was.
    QMutexLocker l(&m_mutex);
    if (mensagem.trimmed().isEmpty())
        return *this;
    if (!m_mensagem.isEmpty())
        m_mensagem += QStringLiteral("\r\n");
    m_mensagem += mensagem;
    return *this;
}

TResponse &TResponse::AdicionarErro(const QString &mensagem, const QString &controle)
{
    adiciona(TResponseType::Error, mensagem, controle, {});
    return *this;
}

TResponse &TResponse::AdicionarErroCampo(const QString &mensagem, const QString &campo)
{
    adiciona(TResponseType::Error, mensagem, {}, campo);
    return *this;
}

TResponse &TResponse::AdicionarAviso(const QString &mensagem, const QString &controle)
{
    adiciona(TResponseType::Warning, mensagem, controle, {});
    return *this;
}

TResponse &TResponse::AdicionarInfo(const QString &mensagem, const QString &controle)
{
    adiciona(TResponseType::Info, mensagem, controle, {});
    return *this;
}

TResponse &TResponse::AdicionarErroSe(bool condicao, const QString &mensagem, const QString &controle)
{
    // No lock is taken here, since AdicionarErro takes it; a false condition leaves the response
    // untouched.
    return condicao ? AdicionarErro(mensagem, controle) : *this;
}

TResponse &TResponse::AdicionarErroSeNao(bool condicao, const QString &mensagem, const QString &controle)
{
    return AdicionarErroSe(!condicao, mensagem, controle);
}

TResponse &TResponse::AdicionarErroSeAtribuido(qint64 valor, const QString &mensagem, const QString &controle)
{
    return AdicionarErroSe(valor != 0, mensagem, controle);
}

TResponse &TResponse::AdicionarErroSeNaoAtribuido(
    qint64 valor, const QString &mensagem, const QString &controle)
{
    // Zero stands for "not assigned"; a negative value counts as assigned.
    return AdicionarErroSe(valor == 0, mensagem, controle);
}

TResponse &TResponse::AdicionarErroSeVazio(
    const QString &texto, const QString &mensagem, const QString &controle)
{
    return AdicionarErroSe(texto.trimmed().isEmpty(), mensagem, controle);
}

TResponse &TResponse::AdicionarErroSeNaoVazio(
    const QString &texto, const QString &mensagem, const QString &controle)
{
    return AdicionarErroSe(!texto.trimmed().isEmpty(), mensagem, controle);
}

bool TResponse::Sucesso() const
{
    QMutexLocker l(&m_mutex);
    return m_tipo == TResponseType::Success;
}

TResponseType TResponse::Tipo() const
{
    QMutexLocker l(&m_mutex);
    return m_tipo;
}

QString TResponse::Mensagem() const
{
    QMutexLocker l(&m_mutex);
    return m_mensagem;
}

QString TResponse::Controle() const
{
    QMutexLocker l(&m_mutex);
    return m_controle;
}

QString TResponse::Campo() const
{
    QMutexLocker l(&m_mutex);
    return m_campo;
}

void TResponse::SetControle(const QString &controle)
{
    QMutexLocker l(&m_mutex);
    // Only fills a gap: the control recorded with an earlier message stays the focus target.
    if (m_controle.isEmpty())
        m_controle = controle;
}

bool TResponse::TransacaoIniciada() const
{
    QMutexLocker l(&m_mutex);
    return m_transacao;
}

void TResponse::SetTransacaoIniciada(bool iniciada)
{
    QMutexLocker l(&m_mutex);
    m_transacao = iniciada;
}

bool TResponse::MostrarMensagemSucesso() const
{
    QMutexLocker l(&m_mutex);
    return m_mostrarSucesso;
}

void TResponse::SetMostrarMensagemSucesso(bool mostrar)
{
    QMutexLocker l(&m_mutex);
    m_mostrarSucesso = mostrar;
}

} // namespace vardel
