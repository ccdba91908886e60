/*
 * Builds one HTTP call to the file service from values set beforehand, runs it and keeps the
 * status, body and content type for the caller. The four verb methods share executa, which sends
 * through executaUmaVez and repeats that once when a 403 is followed by a successful RenovaToken.
 * The answer then fills the optional table, and failures become messages in the optional response
 * collector; without a collector, raised errors reach the caller. Settings survive an execution,
 * so reusing the object for a different call means clearing the old body and parameters first.
 */
#include "filemanager/TFileManagerRequest.h"

#include "filemanager/TFileManagerConfig.h"
#include "filemanager/TFunctions.h"

#include "environment/tabelas/JsonTabela.h"
#include "environment/tabelas/MemTable.h"
#include "workflow/ArquivoEnvio.h"
#include "workflow/ClienteHttpWendra.h"
#include "workflow/TWendraConfig.h"
#include "workflow/WendraError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace vardel
{

namespace
{

// The overall limit of a call that carries no file (the stall rule is ClienteHttpWendra's).
constexpr int kPrazoTotalMs = 120000;
const QByteArray kAgente
    = "User-Agent:Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/58.0.3029.96 Safari/537.36";

// "application/json", whatever its parameters ("; charset=utf-8") and letter case.
bool ehJson(const QByteArray &tipoConteudo)
{
    // The match is exact after the parameters are cut off, so a type such as
    // "application/problem+json" is not treated as JSON.
    const QByteArray tipo = tipoConteudo.split(';').value(0).trimmed().toLower();
    return tipo == "application/json";
}

CabecalhosWendra cabecalhosPadrao(const QByteArray &autorizacao)
{
    CabecalhosWendra c;
    c.append(cabecalho("User-Agent", kAgente));
    c.append(cabecalho("Connection", "Keep-Alive"));
    c.append(cabecalho("Accept-Charset", "utf-8"));
    // With no credentials the header is left out altogether rather than sent empty.
    if (!autorizacao.isEmpty())
        c.append(cabecalho("Authorization", autorizacao));
    return c;
}

QString linhaDeStatus(int status, const QByteArray &razao)
{
    // An empty reason would leave a space at the end, which trimmed() removes: status 502 without
    // a reason ends in "HTTP 502".
    return QStringLiteral("O serviço de arquivos respondeu HTTP %1 %2")
        .arg(status)
        .arg(QString::fromUtf8(razao))
        .trimmed();
}

} // namespace

IFileManagerRequest TFileManagerRequest::New(IResponse resposta)
{
    return std::make_shared<TFileManagerRequest>(std::move(resposta));
}

TFileManagerRequest::TFileManagerRequest(IResponse resposta)
    : m_resposta(std::move(resposta))
{
}

TFileManagerRequest::~TFileManagerRequest() = default;

TFileManagerRequest &TFileManagerRequest::SetBody(const QJsonObject &body)
{
    return SetBodyJson(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

TFileManagerRequest &TFileManagerRequest::SetBody(const QJsonArray &body)
{
    return SetBodyJson(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

TFileManagerRequest &TFileManagerRequest::SetBodyJson(const QByteArray &json)
{
    m_body = json;
    // The flag, not the text, decides whether a body is sent, so an empty body that was set
    // differs from none.
    m_temBody = true;
    return *this;
}

TFileManagerRequest &TFileManagerRequest::SetFile(const QString &caminho)
{
    m_arquivo = caminho;
    return *this;
}

TFileManagerRequest &TFileManagerRequest::AddQueryParam(const QString &nome, const QString &valor)
{
    // Parameters are appended, so a repeated name is sent twice, in the order added.
    m_params.append({ nome, valor });
    return *this;
}

TFileManagerRequest &TFileManagerRequest::ClearBody()
{
    // The file goes together with the body, since a file left behind would turn the next POST into
    // a multipart upload.
    m_arquivo.clear();
    m_body.clear();
    m_temBody = false;
    return *this;
}

TFileManagerRequest &TFileManagerRequest::ClearParams()
{
    m_params.clear();
    return *this;
}

TFileManagerRequest &TFileManagerRequest::Clear()
{
    // Resource, destination, table, transfer flag and answer limit are not touched here and carry
    // over to the next execution.
    ClearBody();
    return ClearParams();
}

TFileManagerRequest &TFileManagerRequest::Resource(const QString &caminho)
{
    m_resource = caminho;
    return *this;
}

TFileManagerRequest &TFileManagerRequest::SetDestino(QIODevice *destino)
{
    // The pointer is kept, not owned: the device has to live until the execution ends.
    m_destino = destino;
    return *this;
}

TFileManagerRequest &TFileManagerRequest::Transferencia()
{
    m_transferencia = true;
    return *this;
}

TFileManagerRequest &TFileManagerRequest::LimiteResposta(qint64 bytes)
{
    m_limiteResposta = bytes;
    return *this;
}

TFileManagerRequest &TFileManagerRequest::DataSet(MemTable *tabela)
{
    // The table is not owned either, and executa may fill or empty it.
    m_tabela = tabela;
    return *this;
}

QJsonValue TFileManagerRequest::JSONValue()
{
    // Parsing waits for the first call and its result is kept until the next execution. An empty
    // body, or one that is not an object or array, raises, and the flag then stays false so a
    // later call tries again.
    if (!m_jsonLido) {
        const QByteArray texto = m_conteudo.trimmed();
        const QJsonDocument doc = QJsonDocument::fromJson(texto);
        if (texto.startsWith('{') && doc.isObject())
            m_json = doc.object();
        else if (texto.startsWith('[') && doc.isArray())
            m_json = doc.array();
        else
            throw VardelError(QStringLiteral("The return content is not a valid JSON value."));
        m_jsonLido = true;
    }
    return m_json;
}

QJsonValue TFileManagerRequest::RespostaJson() const
{
    return JsonTabela::analisar(m_conteudo);
}

QString TFileManagerRequest::Endereco() const
{
    const QString base = TFileManagerConfig::instance().FileServerURL();
    QString endereco = base;
    if (!m_resource.isEmpty()) {
        // A slash is added when neither side has one: "files" and "list" give "files/list".
        if (!base.endsWith(QLatin1Char('/')) && !m_resource.startsWith(QLatin1Char('/')))
            endereco += QLatin1Char('/');
        endereco += m_resource;
    }
    if (!m_params.isEmpty()) {
        QStringList partes;
        // Names and values are encoded separately before joining, so a value "a&b" travels as
        // "a%26b" and does not start a second parameter.
        for (const auto &p : m_params)
            partes << QString::fromLatin1(QUrl::toPercentEncoding(p.first)) + QLatin1Char('=')
                    + QString::fromLatin1(QUrl::toPercentEncoding(p.second));
        endereco += QLatin1Char('?') + partes.join(QLatin1Char('&'));
    }
    return QUrl(endereco, QUrl::TolerantMode).toString(QUrl::FullyEncoded);
}

QByteArray TFileManagerRequest::Autorizacao()
{
    // A configured token wins over the user and password. With neither, the empty result makes the
    // call go out without authorization.
    const QString token = TFileManagerConfig::instance().AccessToken();
    if (!token.trimmed().isEmpty())
        return token.toUtf8();
    const TWendraConfig &w = TWendraConfig::GetInstance();
    const QString usuario = w.FilesServiceUser();
    if (usuario.isEmpty())
        return {};
    return "Basic " + (usuario + QLatin1Char(':') + w.FilesServicePassword()).toUtf8().toBase64();
}

// Returns true when a second attempt has a different token to use, whether this thread fetched it
// or another did.
bool TFileManagerRequest::RenovaToken(const QString &tokenUsado)
{
    TFileManagerConfig &config = TFileManagerConfig::instance();
    QMutexLocker umaDeCadaVez(&config.RenovacaoMutex());
    // Another thread renewed while this one waited: its token is the one to use.
    const QString atual = config.AccessToken();
    // Example: two threads get 403 with token A. The first stores B; the second then enters, sees
    // B instead of A and returns without asking for another. An empty tokenUsado skips this
    // shortcut, as there is nothing to compare.
    if (!tokenUsado.isEmpty() && !atual.isEmpty() && atual != tokenUsado)
        return true;
    const QString refresh = config.RefreshToken();
    const QString auth = config.AuthServerURL();
    if (refresh.trimmed().isEmpty() || auth.trimmed().isEmpty())
        return false;
    QString endereco = auth;
    // Trailing slashes are dropped first, so "auth//" still gives "auth/refresh".
    while (endereco.endsWith(QLatin1Char('/')))
        endereco.chop(1);
    PedidoHttp p;
    p.metodo = "GET";
    p.url = QUrl(endereco + QStringLiteral("/refresh"), QUrl::TolerantMode);
    p.cabecalhos = cabecalhosPadrao(refresh.toUtf8());
    p.prazoTotalMs = kPrazoTotalMs;
    ClienteHttpWendra cliente;
    const RespostaHttp r = cliente.executar(p);
    if (r.status != 200)
        return false;
    // A body that is not a JSON object yields an undefined value here, which the string test below
    // turns into a failed renewal.
    const QJsonValue access = QJsonDocument::fromJson(r.corpo).object().value(QStringLiteral("access"));
    if (!access.isString() || access.toString().trimmed().isEmpty())
        return false;
    // The setter adds the bearer prefix where needed, and the repeated call picks the new token up
    // through Autorizacao.
    config.SetAccessToken(access.toString());
    return true;
}

// Builds the whole request anew on each call, so a repeat after a renewal carries the new token
// and reopens the file from its start. The outcome is in resposta; failures to read the file or
// reach the service come as exceptions.
bool TFileManagerRequest::executaUmaVez(const QByteArray &metodo, bool, RespostaHttp &resposta)
{
    PedidoHttp p;
    p.metodo = metodo;
    p.url = QUrl(Endereco(), QUrl::StrictMode);
    const QByteArray autorizacao = Autorizacao();
    p.cabecalhos = cabecalhosPadrao(autorizacao);
    p.levaSegredo = !autorizacao.isEmpty(); // Basic credentials or a token
    // a file going up or coming down: no overall limit; any other answer has one
    p.transferencia = m_transferencia || (m_destino && metodo == "GET")
        || (metodo == "POST" && !m_arquivo.trimmed().isEmpty());
    p.prazoTotalMs = p.transferencia ? 0 : kPrazoTotalMs;
    p.limiteCorpo = m_limiteResposta;

    // The request holds plain pointers to these two, so they must stay alive until executar
    // returns.
    std::unique_ptr<QHttpMultiPart> multipart;
    std::unique_ptr<ArquivoEnvio> arquivo;
    if (metodo == "POST" && !m_arquivo.trimmed().isEmpty()) {
        arquivo = std::make_unique<ArquivoEnvio>(m_arquivo);
        if (!arquivo->abre())
            throw VardelError(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                  .arg(QDir::toNativeSeparators(m_arquivo), arquivo->errorString()));
        p.arquivos.append(arquivo.get());
        multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
        QHttpPart parteArquivo;
        parteArquivo.setRawHeader("Content-Disposition",
            "form-data; name=\"file\"; filename=\""
                + ClienteHttpWendra::nomeArquivoMultipart(QFileInfo(m_arquivo).fileName()) + '"');
        parteArquivo.setHeader(QNetworkRequest::ContentTypeHeader, TFunctions::GetFileMIMEType(m_arquivo));
        // The part reads from the device while sending and does not own it, which is why the file
        // is opened beforehand.
        parteArquivo.setBodyDevice(arquivo.get());
        multipart->append(parteArquivo);
        if (m_temBody) {
            QHttpPart parteJson;
            parteJson.setHeader(
                QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"json\""));
            parteJson.setHeader(
                QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=utf-8"));
            parteJson.setRawHeader("Content-Transfer-Encoding", "8bit");
            parteJson.setBody(m_body);
            multipart->append(parteJson);
        }
        p.multipart = multipart.get();
    } else if (m_temBody && metodo != "GET" && metodo != "DELETE") {
        // Reached for a POST without a file and for PUT; a body set before a GET or DELETE is not
        // sent.
        p.corpo = m_body;
        p.cabecalhos.append(cabecalho("Content-Type", "application/json; charset=utf-8"));
    }
    if (m_destino && metodo == "GET") {
        // Goes back to the start so that the repeat after a 403 does not write behind bytes left
        // by the first answer. Sequential devices cannot seek.
        if (m_destino->isSequential() == false)
            m_destino->seek(0);
        p.destino = m_destino;
    }
    ClienteHttpWendra cliente;
    resposta = cliente.executar(p);
    return true;
}

bool TFileManagerRequest::executa(const QByteArray &metodo, bool tolerar404)
{
    // The previous answer is wiped before anything can fail, so after an exception the status is 0
    // and no older body can be read as this call's.
    m_status = 0;
    m_razao.clear();
    m_conteudo.clear();
    m_tipo.clear();
    m_jsonLido = false;
    m_json = QJsonValue();
    m_alemDoLimite = false;

    RespostaHttp r;
    try {
        // Read before sending, because RenovaToken compares it with the current token to notice a
        // renewal made meanwhile by another thread.
        const QString tokenUsado = TFileManagerConfig::instance().AccessToken();
        executaUmaVez(metodo, tolerar404, r);
        // One renewal per execution: a service that keeps answering 403 cannot hold the
        // caller in a loop.
        if (r.status == 403 && RenovaToken(tokenUsado))
            executaUmaVez(metodo, tolerar404, r);
    } catch (const VardelError &e) {
        // An unreadable file and a transport failure, including one during the renewal, both end
        // here. The over-limit case is recorded before the rethrow so that it is kept with or
        // without a collector.
        const auto *transporte = dynamic_cast<const WendraTransportError *>(&e);
        m_alemDoLimite = transporte && transporte->tipo() == WendraTransportError::Tipo::AlemDoLimite;
        if (!m_resposta)
            throw;
        m_resposta->AdicionarErro(e.message());
        return false;
    }
    m_status = r.status;
    m_razao = r.razao;
    m_conteudo = r.corpo;
    m_tipo = r.tipoConteudo;

    const bool sucesso = m_status == 200 || m_status == 204;
    // A tolerated 404 means "nothing there": the call succeeds with an emptied table, while the
    // stored status stays 404.
    if (tolerar404 && m_status == 404) {
        if (m_tabela && m_tabela->isOpen())
            m_tabela->emptyDataSet();
        return true;
    }
    const bool json = ehJson(m_tipo);
    bool carregado = false;
    if (m_tabela) {
        // A success fills the table with whatever body came (one that is not JSON is an
        // error, never an empty answer); a failure only with its JSON error rows.
        if ((sucesso || json) && !m_conteudo.trimmed().isEmpty()) {
            try {
                // Loading raises on unusable content, which fails the call even when the HTTP
                // status was a success.
                JsonTabela::carregar(*m_tabela, m_conteudo);
                carregado = true;
            } catch (const VardelError &e) {
                if (!m_resposta)
                    throw;
                m_resposta->AdicionarErro(e.message());
                return false;
            }
        } else if (m_tabela->isOpen()) {
            m_tabela->emptyDataSet(); // never the rows of an earlier answer
        }
    }
    // Without a collector the caller learns of an HTTP failure from the return value and the
    // stored status; the table keeps any error rows loaded above.
    if (!m_resposta || sucesso)
        return sucesso;

    // Error collection.
    bool registrou = false;
    // The failure's rows are in the table: their texts are moved to the collector and the rows
    // deleted, so that they are not taken for data.
    if (carregado) {
        const bool temCampo = m_tabela->hasField(QStringLiteral("error"));
        // a table whose fields came from an earlier answer may lack "error": the answer's
        // own error texts are still the message
        QStringList errosDaResposta;
        if (!temCampo) {
            const QJsonDocument doc = QJsonDocument::fromJson(m_conteudo);
            // A single object is wrapped in an array so one loop serves both shapes. If the table
            // has only "id" and the answer is [{"error":"x"}], the list becomes "x".
            const QJsonArray linhas = doc.isArray() ? doc.array() : QJsonArray { doc.object() };
            for (const QJsonValue &l : linhas) {
                const QString e = l.toObject().value(QStringLiteral("error")).toString();
                if (!e.trimmed().isEmpty())
                    errosDaResposta << e;
            }
        }
        for (const QString &e : errosDaResposta) {
            m_resposta->AdicionarErro(e);
            registrou = true;
        }
        // Rows are consumed from the last to the first, so errors "a" and "b" are reported as "b",
        // "a". Deleting each row is what ends the loop.
        m_tabela->last();
        while (!m_tabela->isEmpty()) {
            if (temCampo) {
                const QString erro = m_tabela->fieldByName(QStringLiteral("error")).asString();
                if (!erro.trimmed().isEmpty()) {
                    m_resposta->AdicionarErro(erro);
                    registrou = true;
                }
            } else if (errosDaResposta.isEmpty()) {
                // Added once per row, and just when neither the table nor the answer itself
                // offered an error text.
                m_resposta->AdicionarErro(
                    QStringLiteral("An error happened, but the error field is not declared in the dataset!"));
                registrou = true;
            }
            m_tabela->deleteRecord();
            m_tabela->last();
        }
    } else if (json) {
        // Reads the text from a top-level object; an array or a non-string "error" gives an empty
        // text and leads to the fallback below.
        const QJsonValue erro = QJsonDocument::fromJson(m_conteudo).object().value(QStringLiteral("error"));
        const QString texto = erro.isString() ? erro.toString() : QString();
        if (!texto.trimmed().isEmpty()) {
            m_resposta->AdicionarErro(texto);
            registrou = true;
        }
    }
    // Ensures that a failure reaching this point leaves at least one message. Statuses 300 to 399
    // get the redirect text, others the status line.
    if (!registrou)
        m_resposta->AdicionarErro(m_status >= 300 && m_status < 400
                ? ClienteHttpWendra::textoRedirecionamento(r)
                : linhaDeStatus(m_status, m_razao));
    return false;
}

bool TFileManagerRequest::Get(bool tolerar404)
{
    // GET is the one verb whose caller can choose to accept a 404; the others pass false and
    // report it as an error.
    return executa("GET", tolerar404);
}

bool TFileManagerRequest::Delete()
{
    return executa("DELETE", false);
}

bool TFileManagerRequest::Post()
{
    // With a file set this becomes a multipart upload, the JSON body travelling as a second part;
    // otherwise the body is sent alone.
    return executa("POST", false);
}

bool TFileManagerRequest::Put()
{
    return executa("PUT", false);
}

} // namespace vardel
