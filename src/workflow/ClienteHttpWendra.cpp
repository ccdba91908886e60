#include "workflow/ClienteHttpWendra.h"

#include "workflow/Wendra.Config.h"
#include "workflow/WendraErros.h"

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
#include <algorithm>

namespace vardel
{

namespace
{

constexpr int kMaxRedirecionamentos = 10;

bool loopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

QString servidor(const QUrl &url)
{
    return url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
}

bool mesmaOrigem(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
        == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

QSslConfiguration configuracaoTls()
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString ca = TWendraConfig::GetInstance().CaExtra();
    if (!ca.isEmpty()) {
        const QList<QSslCertificate> certs = QSslCertificate::fromPath(ca, QSsl::Pem);
        if (certs.isEmpty())
            throw WendraTransporteErro(WendraTransporteErro::Tipo::Tls,
                QStringLiteral(
                    "Não foi possível ler os certificados de autoridade do arquivo %1 (Wendra_CA).")
                    .arg(ca));
        c.addCaCertificates(certs);
    }
    return c;
}

} // namespace

ClienteHttpWendra::ClienteHttpWendra()
    : m_rede(std::make_unique<QNetworkAccessManager>())
{
    m_rede->setAutoDeleteReplies(false);
}

ClienteHttpWendra::~ClienteHttpWendra() = default;

void ClienteHttpWendra::verificaCanal(const QUrl &url, bool levaSegredo)
{
    const QString esquema = url.scheme().toLower();
    if (esquema != QLatin1String("http") && esquema != QLatin1String("https"))
        throw WendraErro(QStringLiteral("Endereço inválido do serviço Wendra: %1")
                             .arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
    if (levaSegredo && esquema == QLatin1String("http") && !loopback(url.host())
        && !TWendraConfig::GetInstance().PermiteHttp())
        throw WendraTransporteErro(WendraTransporteErro::Tipo::Inseguro,
            QStringLiteral(
                "A conexão com %1 não é segura (http://): senhas, credenciais e certificados só são enviados "
                "por https://. Informe o endereço do serviço com https:// ou, numa rede de confiança, "
                "Wendra_Permite_Http=S no Lumet.ini.")
                .arg(servidor(url)));
}

QUrl ClienteHttpWendra::juntaUrl(const QString &base, const QString &caminho)
{
    QString b = base.trimmed();
    if (b.isEmpty())
        throw WendraErro(QStringLiteral("O endereço da API do Wendra não está configurado."));
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    QString c = caminho;
    while (c.startsWith(QLatin1Char('/')))
        c.remove(0, 1);
    const QUrl url(c.isEmpty() ? b + QLatin1Char('/') : b + QLatin1Char('/') + c, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        throw WendraErro(QStringLiteral("Endereço inválido do serviço Wendra: %1").arg(b));
    return url;
}

namespace
{
thread_local ObservadorTransferencias *t_observador = nullptr;
} // namespace

ObservadorTransferencias::ObservadorTransferencias(Funcao funcao)
    : m_funcao(std::move(funcao))
    , m_anterior(t_observador)
{
    t_observador = this;
}

ObservadorTransferencias::~ObservadorTransferencias()
{
    t_observador = m_anterior;
}

const ObservadorTransferencias::Funcao *ObservadorTransferencias::atual()
{
    return t_observador && t_observador->m_funcao ? &t_observador->m_funcao : nullptr;
}

RespostaHttp ClienteHttpWendra::executar(const PedidoHttp &pedido)
{
    QUrl url = pedido.url;
    CabecalhosWendra cabecalhos = pedido.cabecalhos;
    for (int salto = 0;; ++salto) {
        verificaCanal(url, pedido.levaSegredo);
        RespostaHttp r = enviar(pedido, url, cabecalhos);
        const bool redireciona
            = r.status == 301 || r.status == 302 || r.status == 303 || r.status == 307 || r.status == 308;
        if (!redireciona || pedido.metodo != "GET" || salto >= kMaxRedirecionamentos)
            return r;
        const QByteArray local = r.localizacao;
        const QUrl destino = url.resolved(QUrl::fromEncoded(local));
        if (!destino.isValid() || local.isEmpty())
            return r;
        if (url.scheme() == QLatin1String("https") && destino.scheme() != QLatin1String("https"))
            throw WendraTransporteErro(WendraTransporteErro::Tipo::Inseguro,
                QStringLiteral("O servidor %1 redirecionou a conexão segura para um endereço sem https; o "
                               "redirecionamento foi recusado.")
                    .arg(servidor(url)));
        if (!mesmaOrigem(url, destino))
            cabecalhos.removeIf(
                [](const auto &h) { return h.first.compare("Authorization", Qt::CaseInsensitive) == 0; });
        url = destino;
    }
}

RespostaHttp ClienteHttpWendra::enviar(
    const PedidoHttp &pedido, const QUrl &url, const CabecalhosWendra &cabecalhos)
{
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setTransferTimeout(pedido.tempoMs);
    if (url.scheme() == QLatin1String("https"))
        req.setSslConfiguration(configuracaoTls());
    for (const auto &h : cabecalhos)
        req.setRawHeader(h.first, h.second);

    QNetworkReply *bruto = nullptr;
    if (pedido.multipart)
        bruto = m_rede->sendCustomRequest(req, pedido.metodo, pedido.multipart);
    else if (pedido.metodo == "GET" || (pedido.metodo == "DELETE" && pedido.corpo.isEmpty()))
        bruto = m_rede->sendCustomRequest(req, pedido.metodo);
    else
        bruto = m_rede->sendCustomRequest(req, pedido.metodo, pedido.corpo);
    std::unique_ptr<QNetworkReply> reply(bruto);

    RespostaHttp r;
    QStringList errosTls;
    bool falhaGravacao = false;
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(), [&](const QList<QSslError> &erros) {
        for (const QSslError &e : erros)
            errosTls << e.errorString();
    });
    if (pedido.destino) {
        // bounded buffer: the download goes no faster than the file is written
        reply->setReadBufferSize(1024 * 1024);
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray bloco = reply->readAll();
            if (status != 200) {
                r.corpo += bloco;
                return;
            }
            if (pedido.destino->write(bloco) != bloco.size()) {
                falhaGravacao = true;
                reply->abort();
                return;
            }
            r.bytesGravados += bloco.size();
        });
    }
    if (const ObservadorTransferencias::Funcao *observador = ObservadorTransferencias::atual()) {
        const auto avisa = [observador](qint64 feitos, qint64 total) {
            (*observador)(feitos, std::max<qint64>(total, 0));
        };
        if (pedido.multipart)
            QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), avisa);
        if (pedido.destino)
            QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), avisa);
    }
    if (!reply->isFinished()) {
        QEventLoop laco;
        QObject::connect(reply.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (falhaGravacao)
        throw WendraErro(QStringLiteral("Não foi possível gravar o arquivo recebido: %1")
                             .arg(pedido.destino->errorString()));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Network errors (codes below 200) end the call even after a status line arrived: a
    // body cut short is not an answer.
    const int codigoErro = int(reply->error());
    if (!status.isValid() || (codigoErro > 0 && codigoErro < 200)) {
        using T = WendraTransporteErro::Tipo;
        const QString s = servidor(url);
        switch (reply->error()) {
        case QNetworkReply::HostNotFoundError:
            throw WendraTransporteErro(T::HostNaoEncontrado,
                QStringLiteral("O nome do servidor %1 não pôde ser resolvido.").arg(url.host()));
        case QNetworkReply::ConnectionRefusedError:
            throw WendraTransporteErro(
                T::ConexaoRecusada, QStringLiteral("O servidor %1 recusou a conexão.").arg(s));
        case QNetworkReply::RemoteHostClosedError:
            throw WendraTransporteErro(T::ConexaoEncerrada,
                QStringLiteral("O servidor %1 encerrou a conexão sem responder.").arg(s));
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            throw WendraTransporteErro(
                T::TempoEsgotado, QStringLiteral("Tempo esgotado esperando o servidor %1.").arg(s));
        case QNetworkReply::SslHandshakeFailedError:
            throw WendraTransporteErro(T::Tls,
                QStringLiteral("A conexão segura com %1 foi recusada: %2")
                    .arg(s, errosTls.isEmpty() ? reply->errorString() : errosTls.join(QStringLiteral("; "))));
        default:
            throw WendraTransporteErro(T::Outro,
                QStringLiteral("Falha na comunicação com o servidor %1 (erro %2).")
                    .arg(s)
                    .arg(int(reply->error())));
        }
    }
    r.status = status.toInt();
    r.razao = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    r.tipoConteudo = reply->rawHeader("Content-Type");
    r.corpo += reply->readAll();
    // A body shorter than the length the answer announced was cut short, whatever the
    // network layer made of the closed connection (bodies sent compressed are measured
    // before they are unpacked, so only plain ones are compared).
    const QByteArray codificacao = reply->rawHeader("Content-Encoding").trimmed().toLower();
    bool temTamanho = false;
    const qint64 anunciado = reply->rawHeader("Content-Length").trimmed().toLongLong(&temTamanho);
    if (temTamanho && (codificacao.isEmpty() || codificacao == "identity") &&
        reply->operation() != QNetworkAccessManager::HeadOperation && r.status != 204 && r.status != 304 &&
        qint64(r.corpo.size()) + r.bytesGravados < anunciado)
        throw WendraTransporteErro(WendraTransporteErro::Tipo::ConexaoEncerrada,
                                   QStringLiteral("O servidor %1 encerrou a conexão antes do fim da resposta.")
                                       .arg(servidor(url)));
    if (r.status >= 300 && r.status < 400 && reply->hasRawHeader("Location"))
        r.localizacao = reply->rawHeader("Location");
    return r;
}

} // namespace vardel
