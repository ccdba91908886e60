/*
 * Creates, finds, changes and deletes cadastros, folders and files in the service's files area
 * over HTTP. Small JSON calls start at daAreaDeArquivos, which picks the user's token or the
 * service account; file contents go through transferir, which builds its own request and can
 * repeat it once after renewing the token. The helpers in the wendra namespace build requests and
 * read answers, with idJson turning codes into numbers where 0 means none. Settings are read again
 * for each request, so a sign-in affects the next call. Failure reporting differs by method: some
 * answer 0, false or empty bytes, others raise WendraError, and callers depend on which.
 */
#include "workflow/TWendraFiles.h"

#include "workflow/ArquivoEnvio.h"
#include "workflow/ClienteHttpWendra.h"
#include "workflow/TFilter.h"
#include "workflow/TWendraConfig.h"
#include "workflow/TWendraRequest.h"
#include "workflow/WendraError.h"
#include "workflow/WendraInterno.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QNetworkRequest>
#include <QSaveFile>

namespace vardel
{

namespace wendra
{

// The base address is taken from the settings at the time of the call, so a changed address
// applies to the next request without rebuilding anything.
WendraRequest comToken(const QString &resource)
{
    WendraRequest r = TWendraRequest::New(true);
    r->BaseURL(TWendraConfig::GetInstance().WendraApiUrl()).Resource(resource);
    return r;
}

WendraRequest anonimo(const QString &resource)
{
    WendraRequest r = TWendraRequest::New(false);
    r->BaseURL(TWendraConfig::GetInstance().WendraApiUrl()).Resource(resource);
    return r;
}

namespace
{
// Checks the user name alone; an empty password is passed on as configured.
void verificaContaServico(const TWendraConfig &c)
{
    if (c.FilesServiceUser().isEmpty())
        throw WendraError(
            QStringLiteral("A conta de serviço da área de arquivos do Wendra não está configurada "
                           "(Arquivos_Usuario e Arquivos_Senha no Lumet.ini, ou VARDEL_ARQUIVOS_USUARIO "
                           "e VARDEL_ARQUIVOS_SENHA)."));
}
} // namespace

// The signed-in user's token has priority, and a token of blanks counts as none. The service
// account is the fallback, so the same method may run under either identity depending on whether
// someone has signed in.
WendraRequest daAreaDeArquivos(const QString &resource)
{
    const TWendraConfig &c = TWendraConfig::GetInstance();
    if (!c.AccessToken().trimmed().isEmpty())
        return comToken(resource);
    verificaContaServico(c);
    WendraRequest r = anonimo(resource);
    r->BasicAuthentication(c.FilesServiceUser(), c.FilesServicePassword());
    return r;
}

// A body that is not a JSON object reads as an empty object here, so it ends in the fallback just
// like a missing or null "error".
QString textoErro(const IWendraRequestContract &req, const QString &fallback)
{
    const QJsonValue e = req.JSONValue().toObject().value(QStringLiteral("error"));
    if (e.isUndefined() || e.isNull())
        return fallback;
    // A non-string error is wrapped in an array because QJsonDocument accepts only an array or
    // object at the top: {"error":{"code":5}} yields [{"code":5}].
    const QString t = e.isString()
        ? e.toString()
        : QString::fromUtf8(QJsonDocument(QJsonArray { e }).toJson(QJsonDocument::Compact));
    return ClienteHttpWendra::trecho(t.isEmpty() ? fallback : t);
}

QString statusDaResposta(const IWendraRequestContract &req)
{
    // Without a reason phrase the pattern leaves a trailing space, which the trim removes: "HTTP
    // 404 " becomes "HTTP 404".
    return QStringLiteral("HTTP %1 %2")
        .arg(req.StatusCode())
        .arg(QString::fromUtf8(req.ReasonPhrase()))
        .trimmed();
}

QString dadosInvalidos(const IWendraRequestContract &req)
{
    const QString t = ClienteHttpWendra::trecho(req.RawBytes());
    return QStringLiteral("O serviço respondeu com dados inválidos: %1")
        .arg(t.isEmpty() ? QStringLiteral("resposta vazia.") : t);
}

// Tells a missing list from an empty one: {"data":[]} returns true with no elements, while an
// answer without the array returns false and leaves the caller's variable untouched.
bool arrayData(const IWendraRequestContract &req, QJsonArray &data)
{
    const QJsonValue d = req.JSONValue().toObject().value(QStringLiteral("data"));
    if (!d.isArray())
        return false;
    data = d.toArray();
    return true;
}

// Accepts both a bare array and one under "data". Anything else gives an empty array, so a caller
// cannot tell a malformed answer from an empty result.
QJsonArray arrayResposta(const IWendraRequestContract &req)
{
    const QJsonValue v = req.JSONValue();
    if (v.isArray())
        return v.toArray();
    return v.toObject().value(QStringLiteral("data")).toArray();
}

// String codes are kept exactly as received, leading zeros included; numbers are written as whole
// digits, without an exponent.
QString textoId(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    return {};
}

// Encodes reserved characters so that the text stays one path segment: "a/b" becomes "a%2Fb"
// instead of adding a level to the address.
QString segmento(const QString &texto)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

} // namespace wendra

using namespace wendra;

// Accepts a code sent as a number or as text: 42 and " 42 " both give 42. Null, other types and
// text that is not a whole number give 0, which the callers read as no code.
qint64 idJson(const QJsonValue &valor)
{
    if (valor.isDouble())
        return valor.toInteger();
    if (valor.isString()) {
        bool ok = false;
        const qint64 v = valor.toString().trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    return 0;
}

namespace
{

const QByteArray kAgente
    = "User-Agent:Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/58.0.3029.96 Safari/537.36";

QString id(qint64 v)
{
    return QString::number(v);
}

// The body of an upload or an edit, built anew for each sending (a repetition after a
// renewal reads the file again from its start).
struct CorpoArquivo {
    // The order of the two members matters: they are destroyed in reverse, so the multipart goes
    // before the file device that one of its parts points to.
    std::unique_ptr<ArquivoEnvio> arquivo;
    std::unique_ptr<QHttpMultiPart> multipart;
};

// The two parts of an upload or an edit: the file (streamed from disk) and the record.
CorpoArquivo corpoArquivo(const TWendraFilesArquivo &a)
{
    CorpoArquivo c;
    c.multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    // The file part is required for a new record and optional for an edit. With Id 7 and no path,
    // just the JSON part is sent; with Id 0 and no path, the check below raises.
    if (!a.Arquivo.isEmpty() || !a.Id) {
        c.arquivo = std::make_unique<ArquivoEnvio>(a.Arquivo);
        if (a.Arquivo.isEmpty() || !c.arquivo->abre())
            throw WendraError(QStringLiteral("Não foi possível enviar \"%1\" ao Wendra: %2")
                                  .arg(ClienteHttpWendra::trecho(a.Arquivo),
                                      a.Arquivo.isEmpty() ? QStringLiteral("nenhum arquivo informado.")
                                                          : c.arquivo->errorString()));
        const QFileInfo info(a.Arquivo);
        QHttpPart parte;
        parte.setRawHeader("Content-Disposition",
            "form-data; name=\"file\"; filename=\"" + ClienteHttpWendra::nomeArquivoMultipart(info.fileName())
                + '"');
        // The type is judged from the file name alone, without reading the contents; an unknown
        // extension gives Qt's default, application/octet-stream.
        parte.setRawHeader("Content-Type",
            QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).name().toLatin1());
        // The part stores a pointer and takes no ownership, which is why the device is returned
        // together with the multipart and must live until the sending ends.
        parte.setBodyDevice(c.arquivo.get());
        c.multipart->append(parte);
    }
    QHttpPart json;
    json.setRawHeader("Content-Disposition", "form-data; name=\"json\"");
    json.setRawHeader("Content-Type", "application/json; charset=utf-8");
    json.setRawHeader("Content-Transfer-Encoding", "8bit");
    json.setBody(a.json().texto());
    c.multipart->append(json);
    return c;
}

// A file transfer: a connection of its own, the token or Basic with the service account. A
// 403 to a token renews it once (RefreshAccessToken) and sends again; a second 403 stands.
RespostaHttp transferir(const QByteArray &metodo, const QString &caminho,
    const TWendraFilesArquivo *arquivo = nullptr, QIODevice *destino = nullptr)
{
    const TWendraConfig &c = TWendraConfig::GetInstance();
    // Runs at most twice, as renovou survives from one pass to the next. The request and its body
    // are built inside the loop because the first sending has already consumed the file device.
    for (bool renovou = false;;) {
        PedidoHttp p;
        p.metodo = metodo;
        p.url = ClienteHttpWendra::juntaUrl(c.WendraApiUrl(), caminho);
        p.prazoTotalMs = 0; // a large file may take long; only a stall ends it
        p.transferencia = true;
        CorpoArquivo corpo;
        if (arquivo) {
            corpo = corpoArquivo(*arquivo);
            p.multipart = corpo.multipart.get();
            if (corpo.arquivo)
                p.arquivos.append(corpo.arquivo.get());
        }
        p.destino = destino;
        p.cabecalhos.append(cabecalho("Connection", "Keep-Alive"));
        p.cabecalhos.append(cabecalho("User-Agent", kAgente));
        p.cabecalhos.append(cabecalho("Accept-Charset", "utf-8"));
        // Left out for a multipart body, whose Content-Type has to carry the boundary between the
        // parts.
        if (!arquivo)
            p.cabecalhos.append(
                cabecalho("Content-Type", metodo == "GET" ? "application/octet-stream" : "application/json"));
        // Read again on each pass, so the repetition uses whatever token the renewal has left in
        // the settings.
        const QString token = c.AccessToken();
        const bool comToken = !token.trimmed().isEmpty();
        if (comToken) {
            // Sent as stored, because the setting already includes the "Bearer " scheme; adding it
            // here would double it.
            p.cabecalhos.append(cabecalho("Authorization", token.toUtf8()));
        } else {
            if (c.FilesServiceUser().isEmpty())
                daAreaDeArquivos(); // raises the missing-account message
            // Basic credentials are user, colon and password in base64: "u:p" becomes "dTpw". The
            // first colon ends the user name, so the name cannot contain one, while the password
            // can.
            p.cabecalhos.append(cabecalho("Authorization",
                "Basic "
                    + (c.FilesServiceUser() + QLatin1Char(':') + c.FilesServicePassword())
                          .toUtf8()
                          .toBase64()));
            // Set on this branch alone: the service password itself travels in the header, which
            // is not so with a token.
            p.levaSegredo = true;
        }
        // Rewinds a seekable destination on each pass, so a repeated download starts at the
        // beginning and does not follow bytes written by the first.
        if (destino && !destino->isSequential())
            destino->seek(0);
        ClienteHttpWendra cliente;
        RespostaHttp r = cliente.executar(p);
        // The renewal is the last condition, so it is attempted only for a first 403 to a token.
        // If it fails, that 403 goes back to the caller as the result.
        if (r.status == 403 && comToken && !renovou && TWendraRequest::RefreshAccessToken()) {
            renovou = true;
            continue;
        }
        return r;
    }
}

// A file update (PATCH with a JSON object), raising on failure.
void atualizaArquivo(qint64 arquivo, const QJsonObject &corpo)
{
    WendraRequest r = daAreaDeArquivos(QStringLiteral("api/files/arquivos/") + id(arquivo));
    r->AddBody(corpo);
    // The whole body serves as the message when the answer has no "error" member.
    if (!r->Patch())
        throw WendraError(textoErro(*r, r->Content()));
}

void excluir(const QString &caminho)
{
    WendraRequest r = daAreaDeArquivos(caminho);
    if (!r->Delete())
        throw WendraError(textoErro(*r, r->Content()));
}

// Gives 0 both for an error status and for an empty list. With several folders the first wins:
// codes 7 and 9 give 7, in the order the service sent them.
qint64 primeiroCodPas(IWendraRequestContract &r)
{
    if (!r.Get())
        return 0;
    const QJsonArray a = arrayResposta(r);
    return a.isEmpty() ? 0 : idJson(a.first().toObject().value(QStringLiteral("cod_pas")));
}

} // namespace

WendraFiles TWendraFiles::New()
{
    return std::make_shared<TWendraFiles>();
}

// Chooses the message for a failed transfer in steps: a redirect has its own text, an answer that
// is not JSON gives the status line, and JSON gives its "error" text. Whenever that text is
// missing or blank, the status line is used again, so the user does not see an empty message.
QString TWendraFiles::textoErroTransferencia(const RespostaHttp &r)
{
    if (r.status >= 300 && r.status < 400)
        return ClienteHttpWendra::textoRedirecionamento(r);
    // The reason phrase stands alone when present, as in "Not Found"; otherwise the number is
    // shown, as in "HTTP 404".
    const QString linhaStatus
        = r.razao.isEmpty() ? QStringLiteral("HTTP %1").arg(r.status) : QString::fromUtf8(r.razao);
    // Parameters are cut off before comparing, so "application/json; charset=utf-8" still counts
    // as JSON.
    const QByteArray tipo = r.tipoConteudo.split(';').value(0).trimmed().toLower();
    if (tipo != "application/json")
        return ClienteHttpWendra::trecho(linhaStatus);
    const QByteArray corpo = r.corpo.trimmed();
    QJsonParseError erro {};
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    if (erro.error != QJsonParseError::NoError)
        return linhaStatus;
    QString texto;
    // A list of errors is joined one per line: [{"error":"a"},{"error":"b"}] shows "a" and "b" on
    // two lines. The break is added only once there is text before it.
    if (corpo.startsWith("[{")) {
        for (const QJsonValue &e : doc.array()) {
            const QString parte = e.toObject().value(QStringLiteral("error")).toString();
            if (!texto.trimmed().isEmpty())
                texto += QStringLiteral("\r\n");
            texto += parte;
        }
    } else {
        texto = doc.object().value(QStringLiteral("error")).toString();
    }
    return ClienteHttpWendra::trecho(texto.trimmed().isEmpty() ? linhaStatus : texto);
}

// Sends the record, plus the file when a path is given, so a record can be changed without
// uploading its contents again. A refusal by the service returns false, but a local file that
// cannot be opened raises WendraError from corpoArquivo.
bool TWendraFiles::EditarArquivo(const TWendraFilesArquivo &arquivo)
{
    const RespostaHttp r
        = transferir("PATCH", QStringLiteral("api/files/arquivos/") + id(arquivo.Id), &arquivo);
    return r.status == 200 || r.status == 204;
}

bool TWendraFiles::AlterarCadastro(const TWendraFilesCadastro &cadastro)
{
    WendraRequest r = daAreaDeArquivos(QStringLiteral("api/files/cadastros/") + id(cadastro.Id));
    r->AddBodyJson(cadastro.json().texto());
    return r->Put();
}

// Holds the whole file in memory. Empty bytes mean either a failure or an empty file;
// BaixarArquivo is the variant that tells them apart and writes to disk as it receives.
QByteArray TWendraFiles::DownloadArquivo(qint64 arquivo)
{
    const RespostaHttp r
        = transferir("GET", QStringLiteral("api/files/arquivos/%1/download").arg(arquivo), nullptr);
    return r.status == 200 ? r.corpo : QByteArray();
}

QByteArray TWendraFiles::DownloadArquivoPAdES(qint64 arquivo)
{
    const RespostaHttp r
        = transferir("GET", QStringLiteral("api/files/arquivos/%1/download/pades").arg(arquivo), nullptr);
    return r.status == 200 ? r.corpo : QByteArray();
}

qint64 TWendraFiles::BaixarArquivo(qint64 arquivo, const QString &destino, bool pades)
{
    // QSaveFile writes to a temporary file and replaces the destination at commit, so an existing
    // file stays intact if the transfer raises or is refused.
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly))
        throw WendraError(
            QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(destino, saida.errorString()));
    const QString caminho = QStringLiteral("api/files/arquivos/%1/download").arg(arquivo)
        + (pades ? QStringLiteral("/pades") : QString());
    const RespostaHttp r = transferir("GET", caminho, nullptr, &saida);
    if (r.status != 200) {
        // Drops what was received, since with an error status it is not the requested file.
        saida.cancelWriting();
        throw WendraError(textoErroTransferencia(r));
    }
    // The destination appears under its name only here, and a full disk or a failed rename shows
    // up as a false result.
    if (!saida.commit())
        throw WendraError(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(destino, saida.errorString()));
    return r.bytesGravados;
}

// Returns the new code, or 0 when the service refuses or its answer has no usable cod_cad.
qint64 TWendraFiles::CriarCadastro(const TWendraFilesCadastro &cadastro)
{
    WendraRequest r = daAreaDeArquivos(QStringLiteral("api/files/cadastros"));
    r->AddBodyJson(cadastro.json().texto());
    if (!r->Post())
        return 0;
    return idJson(r->JSONValue().toObject().value(QStringLiteral("cod_cad")));
}

bool TWendraFiles::RelacionarPastas(const QString &pai, const QString &filho)
{
    WendraRequest r = daAreaDeArquivos(QStringLiteral("api/files/relacionamentopastas"));
    r->AddBodyJson(JsonOrdenado()
                       .add(QStringLiteral("pai_pas_rep"), pai)
                       .add(QStringLiteral("filho_pas_rep"), filho)
                       .texto());
    return r->Post();
}

// Takes two requests: the first finds the root folder of the cadastro, the second creates the new
// folder beneath it.
qint64 TWendraFiles::CriarPasta(const TWendraFilesPasta &pasta)
{
    return CriarSubPasta(pasta, GetPastaRaiz(pasta.Cadastro));
}

// The parent goes in the address and the new folder in the body; the cod_pas returned is that of
// the new folder, with 0 for a refusal.
qint64 TWendraFiles::CriarSubPasta(const TWendraFilesPasta &pasta, qint64 pai)
{
    WendraRequest r = daAreaDeArquivos(QStringLiteral("api/files/pastas/") + id(pai));
    r->AddBodyJson(pasta.json().texto());
    if (!r->Post())
        return 0;
    return idJson(r->JSONValue().toObject().value(QStringLiteral("cod_pas")));
}

qint64 TWendraFiles::UploadArquivo(const TWendraFilesArquivo &arquivo)
{
    TWendraFilesArquivo a = arquivo;
    if (a.Arquivo.isEmpty())
        throw WendraError(QStringLiteral("Nenhum arquivo informado para enviar ao Wendra."));
    const RespostaHttp r = transferir("POST", QStringLiteral("api/files/arquivos"), &a);
    if (r.status != 200 && r.status != 201 && r.status != 204)
        throw WendraError(textoErroTransferencia(r));
    const qint64 novo = idJson(QJsonDocument::fromJson(r.corpo).object().value(QStringLiteral("cod_arq")));
    // A missing or unreadable code becomes 0 in idJson, and raising keeps callers from storing 0
    // as a real code. The service may already hold the file at this point, so sending it again
    // could create a second copy.
    if (novo <= 0)
        throw WendraError(
            QStringLiteral("O Wendra aceitou o arquivo \"%1\" mas não informou o seu código (cod_arq).")
                .arg(QFileInfo(a.Arquivo).fileName()));
    return novo;
}

qint64 TWendraFiles::GetCadastro(const TWendraFilesCadastro &cadastro)
{
    std::vector<TFilter> termos;
    // A blank field adds no condition, so filling in fewer fields widens the search. The trim
    // serves the test alone; the value is compared as given.
    if (!cadastro.Origem.trimmed().isEmpty())
        termos.push_back(TFilter::New(QStringLiteral("origem_cad"), TCondicaoFiltro::IGUAL, cadastro.Origem));
    if (!cadastro.Tabela.trimmed().isEmpty())
        termos.push_back(TFilter::New(QStringLiteral("tabela_cad"), TCondicaoFiltro::IGUAL, cadastro.Tabela));
    if (!cadastro.Sistema.trimmed().isEmpty())
        termos.push_back(
            TFilter::New(QStringLiteral("sistema_cad"), TCondicaoFiltro::IGUAL, cadastro.Sistema));
    WendraRequest r = daAreaDeArquivos(QStringLiteral("api/files/cadastros"));
    const QMap<QString, QString> params = FilterParams(termos);
    for (auto it = params.begin(); it != params.end(); ++it)
        r->AddParam(it.key(), it.value());
    if (!r->Get())
        return 0;
    const QJsonArray a = arrayResposta(*r);
    // Several matches raise instead of taking the first, since the caller would otherwise attach
    // files to an arbitrary cadastro. A refused query and no match both give 0.
    if (a.size() > 1)
        throw WendraError(QStringLiteral("A consulta retornou mais de 1 cadastro!"));
    return a.isEmpty() ? 0 : idJson(a.first().toObject().value(QStringLiteral("cod_cad")));
}

qint64 TWendraFiles::GetPastaRaiz(qint64 cadastro)
{
    WendraRequest r = daAreaDeArquivos(QStringLiteral("api/files/cadastros/%1/pastas").arg(cadastro));
    r->AddParam(QStringLiteral("fields"),
        TFilter::New(QStringLiteral("raiz_pas"), TCondicaoFiltro::IGUAL, "S").ToParams());
    return primeiroCodPas(*r);
}

// Matches the description by equality within one cadastro. If two folders share the name, the
// first one listed is returned.
qint64 TWendraFiles::GetPasta(const QString &nome, qint64 cadastro)
{
    WendraRequest r = daAreaDeArquivos(QStringLiteral("api/files/cadastros/%1/pastas").arg(cadastro));
    r->AddParam(QStringLiteral("fields"),
        TFilter::New(QStringLiteral("descr_pas"), TCondicaoFiltro::IGUAL, nome).ToParams());
    return primeiroCodPas(*r);
}

void TWendraFiles::AssinarArquivo(QIODevice &certificado, const QString &senha, qint64 arquivo)
{
    // Reading starts at the current position, so a stream that was already read or just written
    // would yield nothing without this; a sequential device cannot be rewound.
    if (!certificado.isSequential())
        certificado.seek(0);
    const QByteArray bytes = certificado.readAll();
    WendraRequest r = daAreaDeArquivos(QStringLiteral("api/files/arquivos/%1/assinar").arg(arquivo));
    // Marked whichever identity is used, because the body itself carries the certificate and its
    // password.
    r->LevaSegredo();
    // JSON cannot hold raw bytes, so the certificate goes as base64, which grows it by a third:
    // 3000 bytes become 4000 characters.
    r->AddBodyJson(JsonOrdenado()
                       .add(QStringLiteral("senha"), senha)
                       .add(QStringLiteral("certificado"), QString::fromLatin1(bytes.toBase64()))
                       .texto());
    if (!r->Post())
        throw WendraError(r->Content().trimmed().isEmpty() ? QStringLiteral("HTTP %1").arg(r->StatusCode())
                                                           : ClienteHttpWendra::trecho(r->RawBytes()));
}

// Just sets a mark on the file's record; the signing itself is requested by AssinarArquivo.
void TWendraFiles::MarcarAssinar(qint64 arquivo)
{
    atualizaArquivo(arquivo, QJsonObject { { QStringLiteral("assinar_arq"), QStringLiteral("S") } });
}

void TWendraFiles::OcultarArquivo(qint64 arquivo)
{
    atualizaArquivo(arquivo, QJsonObject { { QStringLiteral("oculto_arq"), QStringLiteral("S") } });
}

// Changes the folder code in the record and transfers no contents, so the file keeps its own code.
void TWendraFiles::MoverArquivo(qint64 arquivo, qint64 pasta)
{
    atualizaArquivo(arquivo, QJsonObject { { QStringLiteral("cod_pas_arq"), pasta } });
}

void TWendraFiles::ExcluirArquivo(qint64 arquivo)
{
    excluir(QStringLiteral("api/files/arquivos/") + id(arquivo));
}

void TWendraFiles::ExcluirPasta(qint64 pasta)
{
    excluir(QStringLiteral("api/files/pastas/") + id(pasta));
}

void TWendraFiles::ExcluirCadastro(qint64 cadastro)
{
    excluir(QStringLiteral("api/files/cadastros/") + id(cadastro));
}

// Removes the link between the two folders, addressed by both codes with the parent first: 12 and
// 34 end the path in "pastas/12/34". Swapping them would name a different link.
void TWendraFiles::ExcluirRelacionamentoPastas(qint64 pai, qint64 filho)
{
    excluir(QStringLiteral("api/files/relacionamentopastas/pastas/%1/%2").arg(pai).arg(filho));
}

} // namespace vardel
