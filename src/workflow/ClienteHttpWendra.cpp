/*
 * Runs HTTP calls synchronously on top of Qt's asynchronous network layer. executar checks the
 * headers, then loops over redirect hops, giving each one a channel check, the time left of the
 * overall deadline and one pass through enviar. enviar ties timers, file-change callbacks and a
 * response reader to the reply, waits in a local event loop, then tests the possible failures in a
 * fixed order before building the answer. The stall limit is shared by the whole process, while
 * progress observers form a stack per thread, so both reach a call without being part of the
 * request.
 */
#include "workflow/ClienteHttpWendra.h"

#include "workflow/ArquivoEnvio.h"
#include "workflow/LeitorRespostaHttp.h"
#include "workflow/TWendraConfig.h"
#include "workflow/WendraError.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <optional>

namespace vardel
{

namespace
{

constexpr int kPrazoSemProgressoPadrao = 120000;
// 0 means the default applies. Relaxed access is enough because no other data depends on this
// value.
QAtomicInteger<int> g_prazoSemProgresso { 0 };

bool loopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

QString servidor(const QUrl &url)
{
    // QUrl gives -1 when the address names no port, and then only the host is shown.
    return url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
}

bool mesmaOrigem(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
        == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// Header names ignore case, so "authorization" must match as well. Both the channel check and the
// removal on redirects rely on this test.
bool ehAutorizacao(const QPair<QByteArray, QByteArray> &h)
{
    return h.first.compare("Authorization", Qt::CaseInsensitive) == 0;
}

// The errors the network layer gives for an HTTP status it received (the answer stands).
bool erroDeStatus(QNetworkReply::NetworkError erro, int status)
{
    switch (erro) {
    case QNetworkReply::NoError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    // A proxy can demand credentials before the server is reached, so this error counts as an
    // answer only when the status received is 407 itself.
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return status == 407;
    // Timeouts, cancels and broken connections land here and stay failures even if a status had
    // already arrived.
    default:
        return false;
    }
}

QSslConfiguration configuracaoTls()
{
    // Starts from the default configuration so that the configured authorities are added to the
    // usual ones instead of replacing them.
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString ca = TWendraConfig::GetInstance().CaExtra();
    if (!ca.isEmpty()) {
        const QList<QSslCertificate> certs = QSslCertificate::fromPath(ca, QSsl::Pem);
        // fromPath reports a missing file and a file without certificates alike, as an empty list.
        // Failing here names the setting, where going on would end in a less clear handshake
        // error.
        if (certs.isEmpty())
            throw WendraTransportError(WendraTransportError::Tipo::Tls,
                QStringLiteral(
                    "Não foi possível ler os certificados de autoridade do arquivo %1 (Wendra_CA).")
                    .arg(ca));
        c.addCaCertificates(certs);
    }
    return c;
}

} // namespace

int ClienteHttpWendra::prazoSemProgressoMs()
{
    const int ms = g_prazoSemProgresso.loadRelaxed();
    return ms > 0 ? ms : kPrazoSemProgressoPadrao;
}

// Negative values are stored as 0, so -5 and 0 both bring back the 120000 ms default.
void ClienteHttpWendra::definePrazoSemProgresso(int ms)
{
    g_prazoSemProgresso.storeRelaxed(std::max(ms, 0));
}

ClienteHttpWendra::ClienteHttpWendra()
    : m_rede(std::make_unique<QNetworkAccessManager>())
{
    // enviar holds each reply in a unique_ptr; automatic deletion by the manager would free it a
    // second time.
    m_rede->setAutoDeleteReplies(false);
}

ClienteHttpWendra::~ClienteHttpWendra() = default;

void ClienteHttpWendra::verificaCanal(const QUrl &url, bool levaSegredo)
{
    const QString esquema = url.scheme().toLower();
    // The message leaves out the query and the user info, since either can carry credentials.
    if (esquema != QLatin1String("http") && esquema != QLatin1String("https"))
        throw WendraError(QStringLiteral("Endereço inválido do serviço Wendra: %1")
                              .arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
    // A secret over http passes only to a loopback host or when the configuration allows it.
    // Requests without a secret are not restricted here.
    if (levaSegredo && esquema == QLatin1String("http") && !loopback(url.host())
        && !TWendraConfig::GetInstance().PermiteHttp())
        throw WendraTransportError(WendraTransportError::Tipo::Inseguro,
            QStringLiteral(
                "A conexão com %1 não é segura (http://): senhas, tokens de acesso, credenciais e "
                "certificados "
                "só são enviados por https://. Informe o endereço do serviço com https:// ou, numa rede de "
                "confiança, Wendra_Permite_Http=S no Lumet.ini.")
                .arg(servidor(url)));
}

void ClienteHttpWendra::verificaCabecalhos(const CabecalhosWendra &cabecalhos)
{
    auto temControle = [](const QByteArray &b, bool tabulacaoVale) {
        return std::any_of(b.begin(), b.end(), [tabulacaoVale](char c) {
            // Where char is signed, bytes from 0x80 up are negative and would pass for control
            // characters; the cast lets UTF-8 values through.
            const auto u = static_cast<unsigned char>(c);
            return (u < 0x20 && !(tabulacaoVale && u == '\t')) || u == 0x7F;
        });
    };
    // Names are held to a stricter rule than values: no tab, space or colon, because a colon ends
    // the name on the wire.
    for (const auto &h : cabecalhos) {
        if (h.first.isEmpty() || temControle(h.first, false) || h.first.contains(':')
            || h.first.contains(' '))
            throw WendraError(QStringLiteral("Nome de cabeçalho inválido na requisição ao Wendra: \"%1\".")
                                  .arg(trecho(h.first)));
        if (temControle(h.second, true))
            throw WendraError(QStringLiteral("O cabeçalho %1 da requisição ao Wendra contém caracteres de "
                                             "controle (como quebras de linha) e "
                                             "não foi enviado.")
                                  .arg(QString::fromLatin1(h.first)));
    }
}

QByteArray ClienteHttpWendra::nomeArquivoMultipart(const QString &nome)
{
    QByteArray saida;
    // Working byte by byte is sound because the bytes of a multi-byte UTF-8 character are all 0x80
    // or above and cannot equal these three. A percent sign is not escaped: a"b.pdf becomes
    // a%22b.pdf, and a name already holding %22 stays as it is.
    for (const char c : nome.toUtf8()) {
        if (c == '\r')
            saida += "%0D";
        else if (c == '\n')
            saida += "%0A";
        else if (c == '"')
            saida += "%22";
        else
            saida += c;
    }
    return saida;
}

QString ClienteHttpWendra::trecho(const QString &texto)
{
    constexpr int kMaximo = 300;
    // One character beyond the limit is kept to tell a cut text from one that fits: 300 characters
    // come back whole, 301 become 300 plus the ellipsis.
    QString t = texto.trimmed().left(kMaximo + 1);
    for (QChar &c : t)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    if (t.size() > kMaximo) {
        t.truncate(kMaximo);
        // The cut may fall between the halves of a surrogate pair; the orphaned first half is
        // dropped, leaving 299 characters before the ellipsis.
        if (t.back().isHighSurrogate())
            t.chop(1);
        t += QChar(0x2026);
    }
    return t;
}

// 301 UTF-16 units need at most 903 bytes of UTF-8, so 2048 also leaves room for leading blanks
// that the other overload trims away.
QString ClienteHttpWendra::trecho(const QByteArray &corpo)
{
    // enough bytes for the characters kept, whatever their UTF-8 length
    return trecho(QString::fromUtf8(corpo.left(2048)));
}

QString ClienteHttpWendra::textoRedirecionamento(const RespostaHttp &resposta)
{
    // The address comes from the server, so it is shortened and stripped of control characters
    // before it enters a message.
    const QString destino = trecho(QString::fromUtf8(resposta.localizacao));
    return QStringLiteral("O serviço redirecionou a requisição (HTTP %1) %2; o redirecionamento não foi "
                          "seguido e a operação não foi feita.")
        .arg(resposta.status)
        .arg(destino.isEmpty() ? QStringLiteral("sem informar o endereço")
                               : QStringLiteral("para %1").arg(destino));
}

QUrl ClienteHttpWendra::juntaUrl(const QString &base, const QString &caminho)
{
    QString b = base.trimmed();
    if (b.isEmpty())
        throw WendraError(QStringLiteral("O endereço da API do Wendra não está configurado."));
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    QString c = caminho;
    while (c.startsWith(QLatin1Char('/')))
        c.remove(0, 1);
    const QUrl url(c.isEmpty() ? b + QLatin1Char('/') : b + QLatin1Char('/') + c, QUrl::TolerantMode);
    // QUrl accepts a relative address such as "api/v1" as valid, so the host has to be tested
    // separately.
    if (!url.isValid() || url.host().isEmpty())
        throw WendraError(QStringLiteral("Endereço inválido do serviço Wendra: %1").arg(b));
    return url;
}

namespace
{
// Top of this thread's stack of observers, linked through m_anterior.
thread_local ObservadorTransferencias *t_observador = nullptr;
} // namespace

ObservadorTransferencias::ObservadorTransferencias(Funcao funcao)
    : m_funcao(std::move(funcao))
    , m_anterior(t_observador)
{
    t_observador = this;
}

// Restores the previous observer without checking the current one, so observers must be destroyed
// in the reverse order of creation, on the same thread, as local variables are.
ObservadorTransferencias::~ObservadorTransferencias()
{
    t_observador = m_anterior;
}

const ObservadorTransferencias::Funcao *ObservadorTransferencias::atual()
{
    // An innermost observer with an empty function yields null and so silences the outer ones. The
    // pointer refers to the observer itself and is valid only while that lives.
    return t_observador && t_observador->m_funcao ? &t_observador->m_funcao : nullptr;
}

RespostaHttp ClienteHttpWendra::executar(const PedidoHttp &pedido)
{
    verificaCabecalhos(pedido.cabecalhos);
    // Created once, before the loop, so all hops share it: with a 120 s limit and 50 s spent on
    // the first hop, the second gets 70 s.
    const QDeadlineTimer prazo = pedido.prazoTotalMs > 0 ? QDeadlineTimer(pedido.prazoTotalMs)
                                                         : QDeadlineTimer(QDeadlineTimer::Forever);
    QUrl url = pedido.url;
    CabecalhosWendra cabecalhos = pedido.cabecalhos;
    for (int salto = 0;; ++salto) {
        // Repeated on each hop because a redirect can change the scheme or host, and the headers
        // may have lost their Authorization by then.
        verificaCanal(
            url, pedido.levaSegredo || std::any_of(cabecalhos.begin(), cabecalhos.end(), ehAutorizacao));
        // enviar reads 0 as no limit, so an expired deadline has to throw here rather than be
        // passed on as 0.
        qint64 restante = 0;
        if (!prazo.isForever()) {
            restante = prazo.remainingTime();
            if (restante <= 0)
                throw WendraTransportError(WendraTransportError::Tipo::TempoEsgotado,
                    QStringLiteral("Tempo esgotado: o servidor %1 não concluiu a resposta em %2 s.")
                        .arg(servidor(url))
                        .arg((pedido.prazoTotalMs + 999) / 1000));
        }
        RespostaHttp r = enviar(pedido, url, cabecalhos, restante);
        const bool redireciona
            = r.status == 301 || r.status == 302 || r.status == 303 || r.status == 307 || r.status == 308;
        // Redirects of other methods go back to the caller as answers; repeating an upload or a
        // deletion at another address is not attempted.
        if (!redireciona || pedido.metodo != "GET")
            return r;
        // salto is 0 on the first request, so ten redirects are followed and a redirect received
        // by the eleventh request fails.
        if (salto >= kMaxRedirecionamentos)
            throw WendraTransportError(WendraTransportError::Tipo::Outro,
                QStringLiteral("O servidor %1 fez redirecionamentos demais (mais de %2): a resposta não foi "
                               "obtida.")
                    .arg(servidor(url))
                    .arg(kMaxRedirecionamentos));
        const QByteArray local = r.localizacao;
        const QUrl destino = url.resolved(QUrl::fromEncoded(local));
        // An empty Location would resolve to the current address and repeat the same request until
        // the limit, so the redirect itself is returned.
        if (!destino.isValid() || local.isEmpty())
            return r;
        // Applies even when the request carries no secret, and before the next verificaCanal, so
        // Wendra_Permite_Http does not lift it.
        if (url.scheme() == QLatin1String("https") && destino.scheme() != QLatin1String("https"))
            throw WendraTransportError(WendraTransportError::Tipo::Inseguro,
                QStringLiteral("O servidor %1 redirecionou a conexão segura para um endereço sem https; o "
                               "redirecionamento foi recusado.")
                    .arg(servidor(url)));
        // The removal changes the local list for good: a later redirect back to the first origin
        // does not bring the header back.
        if (!mesmaOrigem(url, destino))
            cabecalhos.removeIf(ehAutorizacao);
        url = destino;
    }
}

RespostaHttp ClienteHttpWendra::enviar(
    const PedidoHttp &pedido, const QUrl &url, const CabecalhosWendra &cabecalhos, qint64 restanteMs)
{
    const bool transfere = pedido.transferencia || pedido.destino;
    const int semProgressoMs = pedido.tempoMs > 0 ? pedido.tempoMs : prazoSemProgressoMs();
    QNetworkRequest req(url);
    // Redirects followed inside Qt would bypass the channel check, the hop limit and the header
    // removal done in executar.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt's own timeout has the same limit as semProgresso below. If it fires first, its cancel or
    // timeout error is also reported as TempoEsgotado.
    req.setTransferTimeout(semProgressoMs);
    if (url.scheme() == QLatin1String("https"))
        req.setSslConfiguration(configuracaoTls());
    for (const auto &h : cabecalhos)
        req.setRawHeader(h.first, h.second);
    // Asked for here, the encodings reach this code as they travelled (the network layer
    // unpacks only what it asked for itself) and DecodificadorHttp checks their ends.
    if (!req.hasRawHeader("Accept-Encoding"))
        req.setRawHeader(
            "Accept-Encoding", transfere && pedido.metodo == "GET" ? "identity" : "gzip, deflate");

    // multipart takes precedence over corpo. A GET ignores corpo, and a DELETE sends it only when
    // it is not empty.
    QNetworkReply *bruto = nullptr;
    if (pedido.multipart)
        bruto = m_rede->sendCustomRequest(req, pedido.metodo, pedido.multipart);
    else if (pedido.metodo == "GET" || (pedido.metodo == "DELETE" && pedido.corpo.isEmpty()))
        bruto = m_rede->sendCustomRequest(req, pedido.metodo);
    else
        bruto = m_rede->sendCustomRequest(req, pedido.metodo, pedido.corpo);
    std::unique_ptr<QNetworkReply> reply(bruto);
    const QString s = servidor(url);
    using T = WendraTransportError::Tipo;

    QStringList errosTls;
    // abort() leaves the same cancel error whatever the cause, so these flags record which timer
    // asked for it.
    bool prazoEsgotado = false;
    bool parado = false;
    // A file that changes while it goes up stops the call (later: it is being read now).
    for (ArquivoEnvio *a : pedido.arquivos)
        a->aoMudar([r = reply.get()] {
            // The reply is the context of the queued call, so an abort still waiting when the
            // reply is destroyed is discarded with it.
            QMetaObject::invokeMethod(
                r, [r] { r->abort(); }, Qt::QueuedConnection);
        });
    // The callbacks hold a raw pointer to the reply. Being declared after the reply, this guard is
    // destroyed first and clears them on every exit, exceptions included.
    struct EsqueceArquivos {
        const QList<ArquivoEnvio *> &arquivos;
        ~EsqueceArquivos()
        {
            for (ArquivoEnvio *a : arquivos)
                a->aoMudar({});
        }
    } esquece { pedido.arquivos };
    // Nothing moving (no byte of the body either way, headers awaited included) ends the call.
    QTimer semProgresso;
    semProgresso.setSingleShot(true);
    QObject::connect(&semProgresso, &QTimer::timeout, reply.get(), [&] {
        parado = true;
        reply->abort();
    });
    semProgresso.start(semProgressoMs);
    qint64 enviados = 0;
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), [&](qint64 feitos, qint64) {
        // Only a count above the highest seen restarts the timer, so repeated or reset counts do
        // not keep a stalled call alive.
        if (feitos > enviados) {
            enviados = feitos;
            semProgresso.start(semProgressoMs);
        }
    });
    LeitorRespostaHttp leitor(s, transfere, pedido.destino, pedido.limiteCorpo);
    // The errors are only collected for the message, not ignored, so the handshake still fails.
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(), [&](const QList<QSslError> &erros) {
        for (const QSslError &e : erros)
            errosTls << e.errorString();
    });
    // bounded buffer: a download goes no faster than the file is written, and an answer
    // past the limit is stopped without being held
    reply->setReadBufferSize(qint64(1024) * 1024);
    auto ler = [&] {
        if (!reply->isOpen())
            return; // aborted
        const QByteArray bloco = reply->readAll();
        // An empty block does not count as progress, yet it is still handed to leitor along with
        // the status and encoding.
        if (!bloco.isEmpty())
            semProgresso.start(semProgressoMs);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!leitor.recebe(status, reply->rawHeader("Content-Encoding"), bloco))
            reply->abort();
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), ler);
    // The network layer may send a request again after a connection dropped half way; the
    // bytes taken already belong to the first answer, so that is a failure, not a new start.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
        if (!leitor.recomeco())
            reply->abort();
    });
    QTimer relogio;
    // Unlike semProgresso, this timer is never restarted, so an answer that trickles in a few
    // bytes at a time still ends at the overall deadline.
    if (restanteMs > 0) {
        relogio.setSingleShot(true);
        QObject::connect(&relogio, &QTimer::timeout, reply.get(), [&] {
            prazoEsgotado = true;
            reply->abort();
        });
        relogio.start(int(std::min<qint64>(restanteMs, std::numeric_limits<int>::max())));
    }
    if (const ObservadorTransferencias::Funcao *observador = ObservadorTransferencias::atual()) {
        // Qt reports an unknown total as -1; observers are told 0 instead.
        const auto avisa = [observador](qint64 feitos, qint64 total) {
            (*observador)(feitos, std::max<qint64>(total, 0));
        };
        if (pedido.multipart)
            QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), avisa);
        if (pedido.destino)
            QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), avisa);
    }
    // If the reply has already finished, its signal came before the connection to the loop and the
    // wait would never end.
    if (!reply->isFinished()) {
        QEventLoop laco;
        QObject::connect(reply.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    }
    relogio.stop();
    semProgresso.stop();
    ler(); // what the last signal left
    // Comes before the other tests because a changed file aborts the reply, which would otherwise
    // be reported as a timeout. It also fails a call the server accepted, when the change shows
    // only in the size or time.
    for (ArquivoEnvio *a : pedido.arquivos)
        if (!a->intacto())
            throw WendraError(QStringLiteral("%1: %2 não foi enviado.")
                                  .arg(ArquivoEnvio::mensagemMudou(), trecho(a->caminho())));
    // A block refused by leitor also ends in abort(), so its reason must surface before the
    // generic cancel error is examined.
    leitor.verificaFalhas();
    // Seconds are rounded up in the message, so a limit of 1500 ms reads as 2 s and a short one
    // never as 0.
    if (parado)
        throw WendraTransportError(T::TempoEsgotado,
            QStringLiteral("Tempo esgotado: o servidor %1 ficou %2 s sem enviar nem receber dados.")
                .arg(s)
                .arg((semProgressoMs + 999) / 1000));
    if (prazoEsgotado)
        throw WendraTransportError(T::TempoEsgotado,
            QStringLiteral("Tempo esgotado: o servidor %1 não concluiu a resposta em %2 s.")
                .arg(s)
                .arg((pedido.prazoTotalMs + 999) / 1000));

    // Kept as a QVariant because an invalid one means that no status line arrived, which the
    // messages below tell apart from an answer cut short.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Any error of the network layer ends the call, save those that only restate the HTTP
    // status: a body cut short, or one the layer could not read, is not an answer.
    if (!status.isValid() || !erroDeStatus(reply->error(), status.toInt())) {
        switch (reply->error()) {
        case QNetworkReply::HostNotFoundError:
            throw WendraTransportError(T::HostNaoEncontrado,
                QStringLiteral("O nome do servidor %1 não pôde ser resolvido.").arg(url.host()));
        case QNetworkReply::ConnectionRefusedError:
            throw WendraTransportError(
                T::ConexaoRecusada, QStringLiteral("O servidor %1 recusou a conexão.").arg(s));
        case QNetworkReply::RemoteHostClosedError:
            throw WendraTransportError(T::ConexaoEncerrada,
                status.isValid()
                    ? QStringLiteral("O servidor %1 encerrou a conexão antes do fim da resposta.").arg(s)
                    : QStringLiteral("O servidor %1 encerrou a conexão sem responder.").arg(s));
        case QNetworkReply::TimeoutError:
        // Cancels caused by the two timers or a changed file have already thrown above, which
        // leaves Qt's own transfer timeout as a source.
        case QNetworkReply::OperationCanceledError:
            throw WendraTransportError(
                T::TempoEsgotado, QStringLiteral("Tempo esgotado esperando o servidor %1.").arg(s));
        case QNetworkReply::SslHandshakeFailedError:
            // The collected certificate errors say more than the general error text, which is used
            // only when there are none.
            throw WendraTransportError(T::Tls,
                QStringLiteral("A conexão segura com %1 foi recusada: %2")
                    .arg(s, errosTls.isEmpty() ? reply->errorString() : errosTls.join(QStringLiteral("; "))));
        default:
            throw WendraTransportError(T::Outro,
                QStringLiteral("Falha na comunicação com o servidor %1 (erro %2).")
                    .arg(s)
                    .arg(int(reply->error())));
        }
    }
    // By the HTTP rules 204 and 304 have no body, and a 304 may still state the Content-Length of
    // the resource, so conclui is told not to expect one.
    const bool semCorpo = reply->operation() == QNetworkAccessManager::HeadOperation || status.toInt() == 204
        || status.toInt() == 304;
    return leitor.conclui(status.toInt(),
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(),
        reply->rawHeader("Content-Type"), reply->rawHeader("Content-Length"), reply->rawHeader("Location"),
        semCorpo);
}

} // namespace vardel
