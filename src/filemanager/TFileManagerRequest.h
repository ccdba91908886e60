#pragma once
// The request object of the file-server client.
//
//   IResponse r = TResponse::New();
//   auto req = TFileManagerRequest::New(r);
//   req->Resource("cadastros/" + id + "/pastas").AddQueryParam("raiz", "S");
//   if (req->Get())
//       id = req->JSONValue().toArray().first().toObject().value("cod_pas");
//
// Address: TFileManagerConfig::FileServerURL, one "/" and the resource, then the query
// parameters in the order added. "Authorization" is the stored AccessToken, or HTTP Basic
// with the files-area service account (TWendraConfig) when there is none. The transport is
// the workflow client's (certificates verified, Wendra_CA, secrets — tokens included — never
// over plain http to other hosts, 120 s without progress ends a call (the rule of
// ClienteHttpWendra::prazoSemProgressoMs) and, unless it carries a file, 120 s overall; a file
// sent must be a regular file that does not change while it goes up (ArquivoEnvio); answers other than a
// file's content held up to 16 MiB; compressed answers checked to their end; GET redirects only).
//
// An execution returns whether the status was 200 or 204. A 403 renews the access token
// (GET AuthServerURL + "/refresh" with the RefreshToken; one renewal at a time across
// threads) and repeats the execution, at most once per execution. With a collector, the
// errors of a failing answer are recorded: each row's "error" of the attached table, the
// "error" member of the answer object, or, when there is none, the status line ("HTTP 500
// Internal Server Error"); transport failures are recorded too. Without a collector,
// transport failures raise WendraTransportError. A tolerated 404 (Get(true)) is a success
// that empties the attached table. With a table attached, a success whose body is not JSON
// is a failure ("O serviço respondeu com dados inválidos: …"), whatever its content type.
//
// Synchronous; use an object on one thread at a time (each execution has its own network
// manager on the calling thread).

#include "filemanager/TResponse.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class QIODevice;

namespace vardel
{

class MemTable;
struct RespostaHttp;

class TFileManagerRequest;
using IFileManagerRequest = std::shared_ptr<TFileManagerRequest>;

class TFileManagerRequest
{
public:
    static IFileManagerRequest New(IResponse resposta = {});
    explicit TFileManagerRequest(IResponse resposta);
    ~TFileManagerRequest();

    TFileManagerRequest &SetBody(const QJsonObject &body);
    TFileManagerRequest &SetBody(const QJsonArray &body);
    // A JSON text written elsewhere (members in a fixed order).
    TFileManagerRequest &SetBodyJson(const QByteArray &json);
    TFileManagerRequest &SetFile(const QString &caminho);
    TFileManagerRequest &AddQueryParam(const QString &nome, const QString &valor);
    TFileManagerRequest &ClearBody();
    TFileManagerRequest &ClearParams();
    TFileManagerRequest &Clear();
    TFileManagerRequest &Resource(const QString &caminho);
    // A table filled with each answer (not owned; must outlive the executions).
    TFileManagerRequest &DataSet(MemTable *tabela);

    // GET only: the body of a 200 answer is written into the device as it arrives (nothing
    // of any other answer is written there); not owned.
    TFileManagerRequest &SetDestino(QIODevice *destino);
    // The answer is a file's content held in memory: a successful body is not held to the
    // transport's 16 MiB and the call has no overall deadline (a file sent, or one written
    // into a destination, already counts as a transfer).
    TFileManagerRequest &Transferencia();
    // What the body of any answer may reach (0: the transport's rule); past it the execution
    // fails and ExcedeuLimite() tells so.
    TFileManagerRequest &LimiteResposta(qint64 bytes);
    bool ExcedeuLimite() const { return m_alemDoLimite; }

    // The last answer as JSON: an object for "{…", an array for "[…"; otherwise raises
    // "The return content is not a valid JSON value.".
    QJsonValue JSONValue();
    // The last answer as a JSON object or array; undefined for a blank body; raises
    // VardelError "O serviço respondeu com dados inválidos: …" for anything else.
    QJsonValue RespostaJson() const;

    bool Get(bool tolerar404 = false);
    bool Delete();
    bool Post();
    bool Put();

    int Status() const { return m_status; }
    QByteArray Razao() const { return m_razao; }
    QByteArray Conteudo() const { return m_conteudo; }
    IResponse Resposta() const { return m_resposta; }
    // The address the next execution uses (percent-encoded).
    QString Endereco() const;

    // Renews the access token with the refresh token; true when the service answered 200.
    // `tokenUsado`: the token of the request that got 403 — when another thread has already
    // replaced it, the new token is taken without asking again.
    static bool RenovaToken(const QString &tokenUsado = {});
    // The "Authorization" value of a new request (token, else Basic of the service account).
    static QByteArray Autorizacao();

private:
    bool executa(const QByteArray &metodo, bool tolerar404);
    bool executaUmaVez(const QByteArray &metodo, bool tolerar404, RespostaHttp &resposta);

    IResponse m_resposta;
    QString m_resource;
    QList<QPair<QString, QString>> m_params;
    QByteArray m_body;
    bool m_temBody = false;
    QString m_arquivo;
    MemTable *m_tabela = nullptr;
    QIODevice *m_destino = nullptr;
    bool m_transferencia = false;
    qint64 m_limiteResposta = 0;
    bool m_alemDoLimite = false;
    int m_status = 0;
    QByteArray m_razao;
    QByteArray m_conteudo;
    QByteArray m_tipo;
    bool m_jsonLido = false;
    QJsonValue m_json;
};

} // namespace vardel
