#pragma once
// An HTTP answer turned into the client's result, apart from the socket: the body's blocks
// as they travelled (undone from their content coding, held up to the limit or written into
// the destination), then the status line and headers checked against what arrived (a body
// shorter than its Content-Length, a compressed stream cut before its trailer). The network
// layer feeds it; the failures it finds are the client's WendraTransportError.
//
//   LeitorRespostaHttp leitor(servidor, pedido.transferencia, pedido.destino);
//   if (!leitor.recebe(status, contentEncoding, bloco)) reply->abort();   // for each block
//   leitor.verificaFalhas();                                              // at the end
//   RespostaHttp r = leitor.conclui(status, razao, tipo, tamanho, local, semCorpo);

#include "workflow/ClienteHttpWendra.h"
#include "workflow/DecodificadorHttp.h"
#include "workflow/WendraError.h"

#include <QString>
#include <memory>
#include <optional>

class QIODevice;

namespace vardel
{

class LeitorRespostaHttp
{
public:
    // servidor: how messages name the server ("host:port"). With transferencia or a
    // destination the content of a successful answer is not held to the limit; with a
    // destination, the body of a status 200 is written there.
    // limite > 0: what the body of any answer may reach, written or held (past it: the failure
    // WendraTransportError::Tipo::AlemDoLimite).
    LeitorRespostaHttp(const QString &servidor, bool transferencia, QIODevice *destino, qint64 limite = 0);
    ~LeitorRespostaHttp();
    LeitorRespostaHttp(const LeitorRespostaHttp &) = delete;
    LeitorRespostaHttp &operator=(const LeitorRespostaHttp &) = delete;

    // One more block of the body, with the answer's status and Content-Encoding as known
    // when it arrived. False when the exchange must stop (the failure is kept for
    // verificaFalhas); blocks after a failure are ignored.
    bool recebe(int status, const QByteArray &contentEncoding, const QByteArray &bloco);
    // The network layer began the answer again; false (a failure kept) when bytes of the
    // first one had already arrived.
    bool recomeco();
    // Bytes of the body as they travelled.
    qint64 recebidos() const { return m_recebidos; }
    // Raises what went wrong while the body arrived: WendraError when the destination could
    // not be written, WendraTransportError for a body that cannot be read.
    void verificaFalhas() const;

    // The result of a whole answer; raises WendraTransportError when the body stopped short
    // of its Content-Length or of the end of its compressed stream. semCorpo: an answer that
    // has no body by its method or status (HEAD, 204, 304).
    RespostaHttp conclui(int status, const QByteArray &razao, const QByteArray &contentType,
        const QByteArray &contentLength, const QByteArray &location, bool semCorpo);

private:
    bool falhar(WendraTransportError::Tipo tipo, const QString &mensagem);

    QString m_servidor;
    bool m_transferencia;
    QIODevice *m_destino;
    qint64 m_limite;
    RespostaHttp m_resposta;
    std::unique_ptr<DecodificadorHttp> m_decodificador;
    std::optional<WendraTransportError> m_falha;
    bool m_falhaGravacao = false;
    qint64 m_recebidos = 0;
};

} // namespace vardel
