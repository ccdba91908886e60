#pragma once
// The request object of the workflow client: built, executed and read by every operation.
//
//   auto req = TWendraRequest::New(true);          // with the stored access token
//   req->BaseURL(TWendraConfig::GetInstance().WendraApiUrl())
//       .Resource("api/fluxo/inbox/unread");
//   if (req->Get())
//       n = req->JSONValue().toObject().value("count").toInt();
//
// Executions are synchronous (a local event loop that excludes user input; the Timeout, 120 s
// unless set, ends a call both without progress and overall, counted from its start; answers
// are held up to 16 MiB). An "Authorization" header is a secret: never over plain http:// to
// a host other than loopback unless Wendra_Permite_Http allows it. An HTTP status of 400 or more makes the
// execution return false and stays readable (StatusCode, ReasonPhrase, Content, JSONValue); a failure without
// an answer raises WendraTransportError. A 403 renews the access token with the refresh token and repeats the
// call, once per execution. The connection state, cookies included, carries over between executions of one
// object. Use an object on the thread that created it.

#include "workflow/ClienteHttpWendra.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <memory>

class QIODevice;

namespace vardel
{

class MemTable;

class IWendraRequestContract
{
public:
    virtual ~IWendraRequestContract() = default;

    // Sends the object's text as the body, content type application/json.
    virtual IWendraRequestContract &AddBody(const QJsonObject &body) = 0;
    // The same with a JSON text written elsewhere (members in a fixed order).
    virtual IWendraRequestContract &AddBodyJson(const QByteArray &json) = 0;
    // Replaces a header of the same name; a blank name or value is ignored. A value with
    // control characters (a line break) makes the execution fail before sending.
    virtual IWendraRequestContract &AddHeader(const QString &name, const QString &value) = 0;
    // A file part (multipart/form-data) named and file-named partName (CR, LF and '"'
    // percent-encoded); the device is read during the execution and must outlive it.
    virtual IWendraRequestContract &AddFile(const QString &partName, QIODevice *stream) = 0;
    // A query-string parameter; a blank name or value is ignored.
    virtual IWendraRequestContract &AddParam(const QString &name, const QString &value) = 0;
    // Basic credentials, sent with the first request.
    virtual IWendraRequestContract &BasicAuthentication(const QString &user, const QString &password) = 0;
    virtual IWendraRequestContract &ClearBody() = 0;
    virtual IWendraRequestContract &ClearHeaders() = 0;
    virtual IWendraRequestContract &ClearParams() = 0;
    virtual IWendraRequestContract &Clear() = 0;
    // The last body as JSON: an object for "{...", an array for "[...", else undefined.
    virtual QJsonValue JSONValue() const = 0;
    virtual QByteArray RawBytes() const = 0;
    virtual int StatusCode() const = 0;
    virtual QByteArray ReasonPhrase() const = 0;
    virtual IWendraRequestContract &BaseURL(const QString &url) = 0;
    virtual IWendraRequestContract &Resource(const QString &resource) = 0;
    virtual IWendraRequestContract &ResourceSuffix(const QString &suffix) = 0;
    // A table that each successful execution fills from the answer (not owned).
    virtual IWendraRequestContract &DataSetAdapter(MemTable *table) = 0;
    virtual IWendraRequestContract &Timeout(int milliseconds) = 0;
    // The body carries a password or a certificate: refused over plain http:// (see
    // ClienteHttpWendra).
    virtual IWendraRequestContract &LevaSegredo() = 0;
    virtual QString Content() const = 0;
    virtual bool Get() = 0;
    virtual bool Delete() = 0;
    virtual bool Post() = 0;
    virtual bool Put() = 0;
    virtual bool Patch() = 0;
};

using WendraRequest = std::shared_ptr<IWendraRequestContract>;

class TWendraRequest : public IWendraRequestContract
{
public:
    // A new request; with useToken and a non-blank stored AccessToken, it carries the header
    // "Authorization" with the token as stored.
    static WendraRequest New(bool useToken);
    // Renews the access token with the stored refresh token (GET api/auth/refresh); true when
    // the service answered 200 with a non-empty "access", which is then stored.
    static bool RefreshAccessToken();

    explicit TWendraRequest(bool useToken);
    ~TWendraRequest() override;

    IWendraRequestContract &AddBody(const QJsonObject &body) override;
    IWendraRequestContract &AddBodyJson(const QByteArray &json) override;
    IWendraRequestContract &AddHeader(const QString &name, const QString &value) override;
    IWendraRequestContract &AddFile(const QString &partName, QIODevice *stream) override;
    IWendraRequestContract &AddParam(const QString &name, const QString &value) override;
    IWendraRequestContract &BasicAuthentication(const QString &user, const QString &password) override;
    IWendraRequestContract &ClearBody() override;
    IWendraRequestContract &ClearHeaders() override;
    IWendraRequestContract &ClearParams() override;
    IWendraRequestContract &Clear() override;
    QJsonValue JSONValue() const override;
    QByteArray RawBytes() const override;
    int StatusCode() const override;
    QByteArray ReasonPhrase() const override;
    IWendraRequestContract &BaseURL(const QString &url) override;
    IWendraRequestContract &Resource(const QString &resource) override;
    IWendraRequestContract &ResourceSuffix(const QString &suffix) override;
    IWendraRequestContract &DataSetAdapter(MemTable *table) override;
    IWendraRequestContract &Timeout(int milliseconds) override;
    IWendraRequestContract &LevaSegredo() override;
    QString Content() const override;
    bool Get() override;
    bool Delete() override;
    bool Post() override;
    bool Put() override;
    bool Patch() override;

    // The full address of the next execution (without the query).
    QUrl enderecoCompleto() const;

private:
    bool executar(const QByteArray &metodo);
    RespostaHttp enviar(const QByteArray &metodo);

    ClienteHttpWendra m_cliente;
    QString m_base, m_resource, m_suffix;
    CabecalhosWendra m_headers;
    QList<QPair<QString, QString>> m_params;
    QByteArray m_body;
    bool m_temBody = false;
    QList<QPair<QString, QIODevice *>> m_files;
    QByteArray m_basic;
    bool m_segredo = false;
    bool m_renova = true;
    int m_timeout = 0; // 0: ClienteHttpWendra's rule without progress, 120 s overall
    MemTable *m_tabela = nullptr;
    RespostaHttp m_resposta;
};

} // namespace vardel
