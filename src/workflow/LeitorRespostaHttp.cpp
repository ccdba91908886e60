/*
 * Collects an HTTP body block by block, decodes it and joins it with the status line and headers
 * in a RespostaHttp. recebe passes each block through one decoder, then into the destination or
 * into memory; the first failure is stored, not thrown, and later blocks are refused. Once the
 * body has ended, verificaFalhas has to run before conclui, which looks only for a body cut short
 * and does not consult the stored failures.
 */
#include "workflow/LeitorRespostaHttp.h"

#include <QIODevice>

namespace vardel
{

using T = WendraTransportError::Tipo;

// A destination counts as a transfer even when transferencia is false, so a 206 that comes with a
// destination is held in memory without the kLimiteResposta ceiling.
LeitorRespostaHttp::LeitorRespostaHttp(
    const QString &servidor, bool transferencia, QIODevice *destino, qint64 limite)
    : m_servidor(servidor)
    , m_transferencia(transferencia || destino)
    , m_destino(destino)
    , m_limite(limite)
{
}

LeitorRespostaHttp::~LeitorRespostaHttp() = default;

bool LeitorRespostaHttp::falhar(T tipo, const QString &mensagem)
{
    // Only the first failure is kept, so a later one cannot replace the cause.
    if (!m_falha)
        m_falha.emplace(tipo, mensagem);
    return false;
}

bool LeitorRespostaHttp::recebe(int status, const QByteArray &contentEncoding, const QByteArray &bloco)
{
    if (m_falha || m_falhaGravacao)
        return false;
    if (bloco.isEmpty())
        return true;
    // The decoder is created by the first block that has bytes and kept to the end;
    // contentEncoding is not looked at again. An empty body therefore never fails for an
    // unsupported coding.
    if (!m_decodificador) {
        m_decodificador = std::make_unique<DecodificadorHttp>(contentEncoding);
        if (!m_decodificador->suportado())
            return falhar(T::RespostaInvalida,
                QStringLiteral("O servidor %1 respondeu numa codificação que o programa não lê (%2).")
                    .arg(m_servidor, ClienteHttpWendra::trecho(m_decodificador->nome())));
    }
    // Counted before decoding, because conclui compares this total with Content-Length, which
    // measures the bytes as sent.
    m_recebidos += bloco.size();
    const QByteArray dados = m_decodificador->decodificar(bloco);
    if (m_decodificador->falha() != DecodificadorHttp::Falha::Nenhuma)
        return falhar(T::RespostaInvalida,
            QStringLiteral("A resposta do servidor %1 veio compactada (%2) com dados corrompidos.")
                .arg(m_servidor, QString::fromLatin1(m_decodificador->nome())));
    // The limit applies to decoded bytes and is tested before they are stored: with a limit of 100
    // and 80 already kept, a block that inflates to 30 fails, while one of 20 passes.
    if (m_limite > 0 && m_resposta.bytesGravados + qint64(m_resposta.corpo.size()) + dados.size() > m_limite)
        return falhar(T::AlemDoLimite,
            QStringLiteral("A resposta do serviço excedeu o limite de %1 bytes.").arg(m_limite));
    // Only a 200 reaches the destination; the text of an error answer stays in memory and out of
    // the caller's file.
    if (m_destino && status == 200) {
        if (m_destino->write(dados) != dados.size()) {
            m_falhaGravacao = true;
            return false;
        }
        m_resposta.bytesGravados += dados.size();
        return true;
    }
    const bool limitada = !m_transferencia || status < 200 || status >= 300;
    if (limitada && qint64(m_resposta.corpo.size()) + dados.size() > ClienteHttpWendra::kLimiteResposta)
        return falhar(T::RespostaInvalida,
            QStringLiteral("A resposta do serviço excedeu o limite de %1 MiB.")
                .arg(ClienteHttpWendra::kLimiteResposta / (qint64(1024) * 1024)));
    m_resposta.corpo += dados;
    return true;
}

bool LeitorRespostaHttp::recomeco()
{
    // With no bytes received there is no decoder and no partial body yet, so the second attempt
    // can use this same object.
    if (m_recebidos > 0)
        return falhar(T::ConexaoEncerrada,
            QStringLiteral("O servidor %1 encerrou a conexão antes do fim da resposta.").arg(m_servidor));
    return true;
}

void LeitorRespostaHttp::verificaFalhas() const
{
    if (m_falhaGravacao)
        throw WendraError(
            QStringLiteral("Não foi possível gravar o arquivo recebido: %1").arg(m_destino->errorString()));
    if (m_falha)
        throw *m_falha;
}

RespostaHttp LeitorRespostaHttp::conclui(int status, const QByteArray &razao, const QByteArray &contentType,
    const QByteArray &contentLength, const QByteArray &location, bool semCorpo)
{
    RespostaHttp r = m_resposta;
    r.status = status;
    r.razao = razao;
    r.tipoConteudo = contentType;
    // A body shorter than the length the answer announced was cut short, whatever the
    // network layer made of the closed connection (both count the bytes as they travelled).
    bool temTamanho = false;
    // A missing or unreadable length leaves temTamanho false and skips the check. semCorpo skips
    // it too, since an answer to HEAD may announce a length it does not send.
    const qint64 anunciado = contentLength.trimmed().toLongLong(&temTamanho);
    if (!semCorpo && temTamanho && m_recebidos < anunciado)
        throw WendraTransportError(T::ConexaoEncerrada,
            QStringLiteral("O servidor %1 encerrou a conexão antes do fim da resposta.").arg(m_servidor));
    // A compressed body ends with its trailer; one that stops before it was cut short even
    // when the connection closed in good order.
    if (m_decodificador && !semCorpo) {
        m_decodificador->terminar();
        if (m_decodificador->falha() != DecodificadorHttp::Falha::Nenhuma)
            throw WendraTransportError(T::ConexaoEncerrada,
                QStringLiteral("A resposta do servidor %1 terminou antes do fim dos dados compactados (%2).")
                    .arg(m_servidor, QString::fromLatin1(m_decodificador->nome())));
    }
    if (status >= 300 && status < 400)
        r.localizacao = location;
    return r;
}

} // namespace vardel
