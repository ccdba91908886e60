/*
 * Builds an HTTP request step by step, runs it and keeps the answer for reading. The chained
 * setters store parts in members, each verb goes through executar(), and enviar() assembles a new
 * PedidoHttp from those members for each send. The parts stay after a run, so the same object can
 * be executed again or cleared in pieces. The stored configuration shares the access token between
 * requests: the constructor reads it and RefreshAccessToken() replaces it when a 403 arrives.
 */
#include "workflow/TWendraRequest.h"

#include "environment/tabelas/JsonTabela.h"
#include "environment/tabelas/MemTable.h"
#include "workflow/TWendraConfig.h"

#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace vardel
{

namespace
{

// Joins two path pieces with exactly one slash: "api/fluxo/" and "/inbox" give "api/fluxo/inbox".
// With an empty b, a is returned untouched, including a trailing slash.
QString juntaCaminho(const QString &a, const QString &b)
{
    if (b.isEmpty())
        return a;
    QString x = a, y = b;
    while (x.endsWith(QLatin1Char('/')))
        x.chop(1);
    while (y.startsWith(QLatin1Char('/')))
        y.remove(0, 1);
    return x + QLatin1Char('/') + y;
}

} // namespace

WendraRequest TWendraRequest::New(bool useToken)
{
    return std::make_shared<TWendraRequest>(useToken);
}

TWendraRequest::TWendraRequest(bool useToken)
{
    if (useToken) {
        const QString token = TWendraConfig::GetInstance().AccessToken();
        if (!token.trimmed().isEmpty())
            AddHeader(QStringLiteral("Authorization"), token);
    }
}

TWendraRequest::~TWendraRequest() = default;

bool TWendraRequest::RefreshAccessToken()
{
    TWendraConfig &config = TWendraConfig::GetInstance();
    const QString refresh = config.RefreshToken();
    if (refresh.trimmed().isEmpty())
        return false;
    // Built without the access token, because the refresh token takes its place in the
    // Authorization header.
    TWendraRequest req(false);
    req.m_renova = false; // a 403 of the renewal itself is not renewed
    req.BaseURL(config.WendraApiUrl()).Resource(QStringLiteral("api/auth/refresh"));
    req.AddHeader(QStringLiteral("Authorization"), refresh);
    req.Get();
    if (req.StatusCode() != 200)
        return false;
    // An answer that is not a JSON object turns into an empty object here, so "access" is
    // undefined and the renewal returns false with the stored token unchanged.
    const QJsonValue access = req.JSONValue().toObject().value(QStringLiteral("access"));
    if (!access.isString() || access.toString().trimmed().isEmpty())
        return false;
    // The prefix is stored with the token because the constructor and executar() copy the stored
    // text into the header as it is.
    config.setAccessToken(QStringLiteral("Bearer ") + access.toString());
    return true;
}

IWendraRequestContract &TWendraRequest::AddBody(const QJsonObject &body)
{
    m_body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // A flag apart from the text, so that an empty body given to AddBodyJson() still counts as a
    // body.
    m_temBody = true;
    return *this;
}

IWendraRequestContract &TWendraRequest::AddBodyJson(const QByteArray &json)
{
    m_body = json;
    m_temBody = true;
    return *this;
}

IWendraRequestContract &TWendraRequest::AddHeader(const QString &name, const QString &value)
{
    if (name.trimmed().isEmpty() || value.trimmed().isEmpty())
        return *this;
    const QByteArray n = name.toLatin1();
    // Removing first, whatever the letter case, keeps one entry per name. The renewal in
    // executar() relies on this to swap the old token for the new one.
    m_headers.removeIf([&](const auto &h) { return h.first.compare(n, Qt::CaseInsensitive) == 0; });
    m_headers.append({ n, value.toUtf8() });
    return *this;
}

IWendraRequestContract &TWendraRequest::AddFile(const QString &partName, QIODevice *stream)
{
    if (stream)
        m_files.append({ partName, stream });
    return *this;
}

IWendraRequestContract &TWendraRequest::AddParam(const QString &name, const QString &value)
{
    if (name.trimmed().isEmpty() || value.trimmed().isEmpty())
        return *this;
    m_params.append({ name, value });
    return *this;
}

IWendraRequestContract &TWendraRequest::BasicAuthentication(const QString &user, const QString &password)
{
    // Kept outside m_headers, so ClearHeaders() does not remove the credentials.
    m_basic = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    m_segredo = true;
    return *this;
}

IWendraRequestContract &TWendraRequest::ClearBody()
{
    m_body.clear();
    m_temBody = false;
    // Files are part of the body, so they are dropped too; the devices themselves are not closed
    // or deleted.
    m_files.clear();
    return *this;
}

IWendraRequestContract &TWendraRequest::ClearHeaders()
{
    m_headers.clear();
    return *this;
}

IWendraRequestContract &TWendraRequest::ClearParams()
{
    m_params.clear();
    return *this;
}

// Address, timeout, table, Basic credentials and the secret mark survive this call.
IWendraRequestContract &TWendraRequest::Clear()
{
    ClearBody();
    ClearParams();
    return ClearHeaders();
}

QJsonValue TWendraRequest::JSONValue() const
{
    // Checking the first character makes plain text, an empty body or a bare number undefined
    // without parsing.
    const QByteArray t = m_resposta.corpo.trimmed();
    if (!t.startsWith('{') && !t.startsWith('['))
        return QJsonValue(QJsonValue::Undefined);
    QJsonParseError erro {};
    const QJsonDocument doc = QJsonDocument::fromJson(t, &erro);
    if (erro.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

QByteArray TWendraRequest::RawBytes() const
{
    return m_resposta.corpo;
}

int TWendraRequest::StatusCode() const
{
    return m_resposta.status;
}

QByteArray TWendraRequest::ReasonPhrase() const
{
    return m_resposta.razao;
}

IWendraRequestContract &TWendraRequest::BaseURL(const QString &url)
{
    m_base = url;
    return *this;
}

IWendraRequestContract &TWendraRequest::Resource(const QString &resource)
{
    m_resource = resource;
    return *this;
}

IWendraRequestContract &TWendraRequest::ResourceSuffix(const QString &suffix)
{
    m_suffix = suffix;
    return *this;
}

IWendraRequestContract &TWendraRequest::DataSetAdapter(MemTable *table)
{
    m_tabela = table;
    return *this;
}

IWendraRequestContract &TWendraRequest::Timeout(int milliseconds)
{
    m_timeout = milliseconds;
    return *this;
}

IWendraRequestContract &TWendraRequest::LevaSegredo()
{
    m_segredo = true;
    return *this;
}

QString TWendraRequest::Content() const
{
    return QString::fromUtf8(m_resposta.corpo);
}

bool TWendraRequest::Get()
{
    return executar("GET");
}

bool TWendraRequest::Delete()
{
    return executar("DELETE");
}

bool TWendraRequest::Post()
{
    return executar("POST");
}

bool TWendraRequest::Put()
{
    return executar("PUT");
}

bool TWendraRequest::Patch()
{
    return executar("PATCH");
}

QUrl TWendraRequest::enderecoCompleto() const
{
    return ClienteHttpWendra::juntaUrl(m_base, juntaCaminho(m_resource, m_suffix));
}

RespostaHttp TWendraRequest::enviar(const QByteArray &metodo)
{
    PedidoHttp p;
    p.metodo = metodo;
    p.url = enderecoCompleto();
    if (!m_params.isEmpty()) {
        // Starts from the query already in the address, so parameters are added to it. Names and
        // values are encoded beforehand, so that a value such as "a&b=c" goes out as "a%26b%3Dc"
        // and does not split into two parameters.
        QUrlQuery q(p.url);
        for (const auto &par : m_params)
            q.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(par.first)),
                QString::fromLatin1(QUrl::toPercentEncoding(par.second)));
        p.url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    p.cabecalhos = m_headers;
    // An explicit Authorization header wins over the Basic credentials, so the two are never sent
    // together.
    const bool temAutorizacao = std::any_of(m_headers.begin(), m_headers.end(),
        [](const auto &h) { return h.first.compare("Authorization", Qt::CaseInsensitive) == 0; });
    if (!m_basic.isEmpty() && !temAutorizacao)
        p.cabecalhos.append(cabecalho("Authorization", m_basic));
    p.tempoMs = m_timeout;
    // A timeout of 5000 limits both the wait without progress and the whole call to 5 s; 0 leaves
    // the first to the client and sets 120 s overall.
    p.prazoTotalMs = m_timeout > 0 ? m_timeout : 120000;
    p.levaSegredo = m_segredo;
    // Declared at this level because p holds a bare pointer to it, which must stay valid until the
    // client returns.
    std::unique_ptr<QHttpMultiPart> multipart;
    if (!m_files.isEmpty()) {
        multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
        for (const auto &f : m_files) {
            QHttpPart parte;
            const QByteArray nome = ClienteHttpWendra::nomeArquivoMultipart(f.first);
            parte.setRawHeader(
                "Content-Disposition", "form-data; name=\"" + nome + "\"; filename=\"" + nome + '"');
            parte.setRawHeader("Content-Type", "application/octet-stream");
            // The repeat after a 403 passes here again, so a seekable device is rewound to send
            // its content from the start.
            if (f.second->isSequential() == false)
                f.second->seek(0);
            parte.setBodyDevice(f.second);
            multipart->append(parte);
        }
        // Next to files, the JSON travels as a part named "json"; without files it is the whole
        // body.
        if (m_temBody) {
            QHttpPart json;
            json.setHeader(
                QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"json\""));
            json.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            json.setBody(m_body);
            multipart->append(json);
        }
        p.multipart = multipart.get();
    } else if (m_temBody) {
        p.corpo = m_body;
        p.cabecalhos.append(cabecalho("Content-Type", "application/json"));
    }
    return m_cliente.executar(p);
}

bool TWendraRequest::executar(const QByteArray &metodo)
{
    bool renovou = false;
    for (;;) {
        // Cleared first, so that a transport failure raised by enviar() does not leave the
        // previous answer readable.
        m_resposta = RespostaHttp();
        m_resposta = enviar(metodo);
        // One renewal per execution: a service that answers 403 to every token cannot keep
        // the caller in a loop.
        if (m_resposta.status == 403 && m_renova && !renovou && RefreshAccessToken()) {
            renovou = true;
            AddHeader(QStringLiteral("Authorization"), TWendraConfig::GetInstance().AccessToken());
            continue;
        }
        break;
    }
    // Judged on the last answer, after a possible repeat. Statuses below 400 count as success, and
    // a failed call leaves the table as it was.
    const bool ok = m_resposta.status < 400;
    if (m_tabela && ok)
        JsonTabela::carregar(*m_tabela, m_resposta.corpo);
    return ok;
}

} // namespace vardel
