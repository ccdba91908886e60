#pragma once
// The HTTP exchange under the workflow client: one network manager (and so one cookie jar)
// per object, synchronous calls that wait on a local event loop excluding user input (call
// them on the thread that created the object), certificates always verified (plus the
// authorities of the Wendra_CA setting), secrets refused over plain http:// to hosts other
// than loopback unless Wendra_Permite_Http allows it, GET redirects followed by hand (at
// most 10, never from https to http, and the Authorization header dropped when the origin
// changes). An HTTP status of 400 or more is an answer; only a failure without an answer
// raises WendraTransporteErro.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <functional>
#include <memory>

class QHttpMultiPart;
class QIODevice;
class QNetworkAccessManager;

namespace vardel
{

using CabecalhosWendra = QList<QPair<QByteArray, QByteArray>>;
inline QPair<QByteArray, QByteArray> cabecalho(const QByteArray &nome, const QByteArray &valor)
{
    return { nome, valor };
}

struct RespostaHttp {
    int status = 0;
    QByteArray razao; // reason phrase of the status line
    QByteArray tipoConteudo; // Content-Type as sent
    QByteArray corpo; // empty when the body went to a destination device
    qint64 bytesGravados = 0; // written into the destination
    QByteArray localizacao; // Location of a redirect
};

struct PedidoHttp {
    QByteArray metodo = "GET";
    QUrl url;
    CabecalhosWendra cabecalhos;
    QByteArray corpo; // sent unless multipart is set
    QHttpMultiPart *multipart = nullptr; // not owned; must outlive the call
    int tempoMs = 120000;
    bool levaSegredo = false; // password, Basic credentials or certificate inside
    QIODevice *destino = nullptr; // status 200: the body is written here as it arrives
};

// Watches the file transfers (a multipart body sent, or a body received into a destination)
// made on this thread while it lives: bytes done of the total (0 when the total is not known).
// The innermost one of a thread is the one told.
class ObservadorTransferencias
{
public:
    using Funcao = std::function<void(qint64 feitos, qint64 total)>;
    explicit ObservadorTransferencias(Funcao funcao);
    ~ObservadorTransferencias();
    ObservadorTransferencias(const ObservadorTransferencias &) = delete;
    ObservadorTransferencias &operator=(const ObservadorTransferencias &) = delete;

    // The observer of this thread; null when none.
    static const Funcao *atual();

private:
    Funcao m_funcao;
    ObservadorTransferencias *m_anterior;
};

class ClienteHttpWendra
{
public:
    ClienteHttpWendra();
    ~ClienteHttpWendra();
    ClienteHttpWendra(const ClienteHttpWendra &) = delete;
    ClienteHttpWendra &operator=(const ClienteHttpWendra &) = delete;

    RespostaHttp executar(const PedidoHttp &pedido);

    // The refusal of a secret over plain HTTP, raised before anything is sent.
    static void verificaCanal(const QUrl &url, bool levaSegredo);
    // Address of base and path joined with exactly one "/" and percent-encoded.
    static QUrl juntaUrl(const QString &base, const QString &caminho);

private:
    RespostaHttp enviar(const PedidoHttp &pedido, const QUrl &url, const CabecalhosWendra &cabecalhos);
    std::unique_ptr<QNetworkAccessManager> m_rede;
};

} // namespace vardel
