#pragma once
// The HTTP exchange under the workflow client: one network manager (and so one cookie jar)
// per object, synchronous calls that wait on a local event loop excluding user input (call
// them on the thread that created the object), certificates always verified (plus the
// authorities of the Wendra_CA setting), secrets (passwords, Basic credentials, tokens,
// certificates) refused over plain http:// to hosts other than loopback unless
// Wendra_Permite_Http allows it, GET redirects followed by hand (at most 10, never from https
// to http, and the Authorization header dropped when the origin changes), header values with
// control characters refused before anything is sent.
//
// Every call, transfers included, ends when nothing moves for prazoSemProgressoMs() (120 s
// unless a test sets less): no byte of the body sent or received in that time, the wait for
// the status line and headers included.
//
// Bodies: the client asks for the encodings itself ("identity" for file downloads, "gzip,
// deflate" otherwise) and undoes them with DecodificadorHttp, so that a compressed body that
// stops before its end or does not inflate is a failure. A body shorter than its
// Content-Length is a failure. Answers other than the content of a transfer are held up to
// kLimiteResposta and get an overall deadline counted from the start of the call.
//
// An HTTP status of 400 or more is an answer; a failure without a whole answer raises
// WendraTransportError (WendraError for a refusal before sending).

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

class ArquivoEnvio;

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
    // The files inside multipart: a change seen while they go up stops the call, which then
    // raises WendraError "O arquivo mudou durante o envio…" (not owned).
    QList<ArquivoEnvio *> arquivos;
    int tempoMs = 0; // without progress; 0: prazoSemProgressoMs()
    // Overall limit of the whole call, redirects included, counted from its start; 0: none.
    int prazoTotalMs = 120000;
    // Password, Basic credentials, a token or a certificate inside. An "Authorization"
    // header counts as a secret whatever this says.
    bool levaSegredo = false;
    // A file transfer: the content of a successful answer is not held to kLimiteResposta
    // (its error bodies are); a GET asks for the file as stored ("identity").
    bool transferencia = false;
    QIODevice *destino = nullptr; // status 200: the body is written here as it arrives
    // > 0: what the body of any answer may reach, written or held; past it the call fails
    // with WendraTransportError::Tipo::AlemDoLimite.
    qint64 limiteCorpo = 0;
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

    // What an answer held in memory may reach; past it the call fails.
    static constexpr qint64 kLimiteResposta = qint64(16) * 1024 * 1024;
    // Redirects of a GET followed before the call fails ("redirecionamentos demais").
    static constexpr int kMaxRedirecionamentos = 10;

    // The one rule of every call of the workflow client and of the files area: a call where
    // nothing moved for this long fails. 120000 ms; tests set less (0 restores the default).
    static int prazoSemProgressoMs();
    static void definePrazoSemProgresso(int ms);

    // The refusal of a secret over plain HTTP, raised before anything is sent.
    static void verificaCanal(const QUrl &url, bool levaSegredo);
    // The refusal of a header whose name or value holds a control character (a line break
    // would start another header); the message names the header, never its value.
    static void verificaCabecalhos(const CabecalhosWendra &cabecalhos);
    // The file name of a multipart part header: UTF-8, with CR, LF and '"' percent-encoded
    // (RFC 7578); any other name unchanged.
    static QByteArray nomeArquivoMultipart(const QString &nome);
    // The start of a body for a message: at most a few hundred characters, then "…"; control
    // characters other than line breaks and tabs become "?".
    static QString trecho(const QString &texto);
    static QString trecho(const QByteArray &corpo);
    // What a redirect that was not followed (an upload's, or one without a usable address)
    // means, in Portuguese: "O serviço redirecionou a requisição (HTTP 302) para …".
    static QString textoRedirecionamento(const RespostaHttp &resposta);
    // Address of base and path joined with exactly one "/" and percent-encoded.
    static QUrl juntaUrl(const QString &base, const QString &caminho);

private:
    RespostaHttp enviar(
        const PedidoHttp &pedido, const QUrl &url, const CabecalhosWendra &cabecalhos, qint64 restanteMs);
    std::unique_ptr<QNetworkAccessManager> m_rede;
};

} // namespace vardel
