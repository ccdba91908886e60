/*
 * Lists a folder, sends local files and fetches one file through the file-server client, as the
 * three operations of a single command. The entry function takes the operation word and --api,
 * then hands the remaining arguments to the operation's function. Each operation checks its
 * arguments first, so a usage error costs no request, then sets the client's addresses, and only
 * after that asks the service for anything. The client's settings and the server object are shared
 * by the whole process, which is why configuration comes first and a guard releases the server at
 * the end. Results go to standard output; failures leave as exceptions, except in a sending, where
 * they are reported file by file.
 */
#include "app/cli/Cli.h"
#include "app/cli/ProgressoTransferencia.h"

#include "environment/base/Errors.h"

#include "filemanager/TFileManagerConfig.h"
#include "filemanager/TFileManagerRequest.h"
#include "filemanager/TFunctions.h"
#include "filemanager/TServer.h"
#include "workflow/ArquivoEnvio.h"
#include "workflow/TWendraConfig.h"

#include <QFileInfo>
#include <QJsonArray>

namespace vardel::cli
{

namespace
{

// Returns the number written anew and not the text as typed: " 007 " becomes "7". Later checks
// compare this text with QString::number of a code from the service, so leading zeros or spaces
// left here would make equal codes look different. Zero, negatives and values beyond 64 bits are
// refused.
QString idObrigatorio(const std::optional<QString> &valor, const char *opcao)
{
    if (!valor)
        throw UsageError(QStringLiteral("informe --%1").arg(QLatin1String(opcao)));
    bool ok = false;
    const qint64 n = valor->trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        throw UsageError(
            QStringLiteral("--%1 pede um número inteiro positivo: %2").arg(QLatin1String(opcao), *valor));
    return QString::number(n);
}

// What a command prints of the service's texts (and of names): every control character,
// tabs and line breaks included, as "?", so that nothing reaches the terminal as a command.
QString campo(const QString &texto)
{
    return TFunctions::TextoVisivel(texto);
}

// The elements of a list answer: nothing for a 404 or an empty body; an object is a list of one.
QJsonArray lista(TFileManagerRequest &req)
{
    // The status is looked at before the body, so whatever a 404 carries never becomes an element.
    // A body that is neither list nor object also gives an empty list.
    if (req.Status() == 404)
        return {};
    const QJsonValue v = req.RespostaJson();
    if (v.isArray())
        return v.toArray();
    return v.isObject() ? QJsonArray { v } : QJsonArray {};
}

QString data(const QDateTime &d)
{
    // The day shown is that of this machine's time zone: 01:00 UTC on 10 March prints as 09/03
    // three hours west. An invalid date gives an empty text, so the column is there but blank.
    return d.isValid() ? d.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Points the file-server client at the service: --api (or Wendra_Api_Url), the files-area
// service account of the settings or the environment; no user token.
void configura(const std::optional<QString> &api)
{
    // Must run before WendraApiUrl() is read below, since it is what settles the address.
    configuraEnderecoWendra(api);
    TWendraConfig &wendra = TWendraConfig::GetInstance();
    QString base = wendra.WendraApiUrl().trimmed();
    // Trailing slashes go, so that "host/" gives "host/api/files" and not "host//api/files".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    TFileManagerConfig &config = TFileManagerConfig::instance();
    // Reset comes before the setters, so that the two addresses are written last.
    config.Reset();
    config.SetFileServerURL(base + QStringLiteral("/api/files"));
    config.SetAuthServerURL(base + QStringLiteral("/api/auth"));
    if (wendra.FilesServiceUser().trimmed().isEmpty())
        throw VardelError(
            QStringLiteral("A conta de serviço da área de arquivos não está configurada: informe "
                           "Arquivos_Usuario e Arquivos_Senha "
                           "no Lumet.ini, ou VARDEL_ARQUIVOS_USUARIO e VARDEL_ARQUIVOS_SENHA."));
}

// The server object goes (with its temporary files) when the command ends.
struct LiberaServidor {
    // Runs on a normal return and on an exception alike. The operations declare the guard right
    // after configura, so a failed configuration ends before there is anything to release.
    ~LiberaServidor() { TServer::Release(); }
};

// Confirms the cadastro, finds its root folder when --pasta is absent, then asks for subfolders
// and files. One response object serves all the requests, so its message is read right after the
// call that failed.
int listar(Context &ctx, Args &args, const std::optional<QString> &api)
{
    const QString cadastro = idObrigatorio(args.option(QStringLiteral("cadastro")), "cadastro");
    const std::optional<QString> pastaOpcao = args.option(QStringLiteral("pasta"));
    const QString pastaDada = pastaOpcao ? idObrigatorio(pastaOpcao, "pasta") : QString();
    if (!args.positional().isEmpty())
        throw UsageError(QStringLiteral("argumentos a mais"));
    configura(api);
    LiberaServidor libera;

    IResponse r = TResponse::New();
    auto registro = TFileManagerRequest::New(r);
    if (!registro->Resource(QStringLiteral("cadastros/") + cadastro).Get())
        throw VardelError(r->Mensagem());
    // An empty list, or a body that is neither object nor list, counts as no such cadastro.
    if (!registro->RespostaJson().isObject() && lista(*registro).isEmpty())
        throw VardelError(QStringLiteral("O serviço de arquivos não devolveu o cadastro %1.").arg(cadastro));
    QString pasta = pastaDada;
    if (pasta.isEmpty()) {
        auto raiz = TFileManagerRequest::New(r);
        raiz->Resource(QStringLiteral("cadastros/") + cadastro + QStringLiteral("/pastas"))
            .AddQueryParam(QStringLiteral("raiz"), QStringLiteral("S"));
        if (!raiz->Get(true))
            throw VardelError(r->Mensagem());
        const QJsonArray raizes = lista(*raiz);
        // Only the first root folder is used. A code of 0 is treated below like an empty answer.
        if (!raizes.isEmpty())
            pasta
                = QString::number(InteiroDeJson(raizes.first().toObject().value(QStringLiteral("cod_pas"))));
        if (pasta.isEmpty() || pasta == QLatin1String("0"))
            throw VardelError(QStringLiteral("O cadastro %1 não tem pasta principal no serviço de arquivos.")
                                  .arg(cadastro));
    }

    auto pastas = TFileManagerRequest::New(r);
    pastas->Resource(QStringLiteral("pastas/") + pasta + QStringLiteral("/subpastas"));
    if (!pastas->Get(true))
        throw VardelError(r->Mensagem());
    auto arquivos = TFileManagerRequest::New(r);
    arquivos->Resource(QStringLiteral("pastas/") + pasta + QStringLiteral("/arquivos"));
    if (!arquivos->Get(true))
        throw VardelError(r->Mensagem());

    // Both answers are read whole before a line is printed: a listing is printed entire or not at all.
    const QJsonArray subpastas = lista(*pastas);
    const QJsonArray daPasta = lista(*arquivos);
    // Both kinds of line have five tab-separated columns: kind, code, description, size, date. A
    // folder leaves the size empty, hence the two tabs in a row. campo turns tabs inside a
    // description into "?", so the columns can't shift.
    for (const QJsonValue &v : subpastas) {
        const TGrPasta p = TGrPasta::FromJson(v.toObject());
        ctx.out << "PASTA\t" << p.Id << '\t' << campo(p.Descricao) << "\t\t" << data(p.DataInclusao) << '\n';
    }
    for (const QJsonValue &v : daPasta) {
        const TGrArquivo a = TGrArquivo::FromJson(v.toObject());
        if (QString::number(a.IdPasta) != pasta)
            continue; // rows of another folder are not this folder's
        ctx.out << "ARQUIVO\t" << a.Id << '\t' << campo(a.Descricao) << '\t'
                << TFunctions::FormatFileSize(a.Tamanho) << '\t' << data(a.DataInclusao) << '\n';
    }
    return Sucesso;
}

// motivo carries the outcome of each file: empty means sent, anything else is the reason it was
// not. A file that fails this way does not stop the next ones; with three files and one refused,
// two codes are printed and the exit code is 1.
int enviar(Context &ctx, Args &args, const std::optional<QString> &api)
{
    const QString pasta = idObrigatorio(args.option(QStringLiteral("pasta")), "pasta");
    const bool comprimir = args.flag(QStringLiteral("comprimir"));
    const QStringList nomes = args.positional();
    if (nomes.isEmpty())
        throw UsageError(QStringLiteral("informe ao menos um arquivo"));
    configura(api);
    LiberaServidor libera;
    auto server = TServer::Instance();
    int falhas = 0;
    for (const QString &nome : nomes) {
        const QFileInfo info(nome);
        QString motivo = ArquivoEnvio::motivoRecusa(nome);
        TGrArquivo a;
        if (motivo.isEmpty()) {
            a.IdPasta = pasta.toLongLong();
            a.Path = info.absoluteFilePath();
            a.SetNome(info.fileName());
            a.Descricao = info.fileName();
            a.ContentType = TFunctions::GetFileMIMEType(a.Path);
            a.Tamanho = info.size();
            // A new response for each file, so that one file's failure or message isn't taken for
            // the next one's.
            IResponse r = TResponse::New();
            if (comprimir && a.Extension.toLower().contains(QLatin1String("pdf")))
                ProgressoTransferencia::executa(ctx.progresso,
                    QStringLiteral("Comprimindo ") + campo(info.fileName()),
                    [&] { return server->Arquivo().CompressFile(a, r); });
            // Skips the sending when the compression failed. Without compression the response is
            // still untouched, so this relies on a new response counting as success.
            if (r->Sucesso())
                ProgressoTransferencia::executa(ctx.progresso,
                    QStringLiteral("Enviando ") + campo(info.fileName()),
                    [&] { return server->Arquivo().UploadFile(a, r); });
            if (!r->Sucesso())
                motivo = r->Mensagem();
            else if (a.Id <= 0)
                motivo = QStringLiteral("o serviço não informou o código do arquivo.");
            else if (!r->Mensagem().trimmed().isEmpty())
                ctx.ui.notice(campo(r->Mensagem())); // what was done otherwise than asked
        }
        if (motivo.isEmpty()) {
            ctx.out << a.Id << ' ' << campo(nome) << '\n';
            // Shows each result before the next transfer, which may take long, and keeps it ahead
            // of later error messages when both streams share a terminal.
            ctx.out.flush();
        } else {
            ++falhas;
            ctx.out.flush();
            // The exception is built only to be reported, not thrown: throwing would abandon the
            // files still to be sent.
            reportError(VardelError(campo(QStringLiteral("%1: %2").arg(nome, motivo))));
        }
    }
    return falhas ? Erro : Sucesso;
}

int baixar(Context &ctx, Args &args, const std::optional<QString> &api)
{
    const QString id = idObrigatorio(args.option(QStringLiteral("arquivo")), "arquivo");
    const std::optional<QString> destino = args.option(QStringLiteral("destino"));
    const bool substituir = args.flag(QStringLiteral("substituir"));
    if (!destino || destino->trimmed().isEmpty())
        throw UsageError(QStringLiteral("informe --destino PASTA"));
    if (!args.positional().isEmpty())
        throw UsageError(QStringLiteral("argumentos a mais"));
    configura(api);
    LiberaServidor libera;
    auto server = TServer::Instance();
    IResponse r = TResponse::New();
    auto req = TFileManagerRequest::New(r);
    if (!req->Resource(QStringLiteral("arquivos/") + id).Get())
        throw VardelError(r->Mensagem());
    // The file asked for and no other: the answer must name it.
    const QJsonArray resposta = lista(*req);
    // An empty answer becomes an empty object, which then fails the cod_arq test below instead of
    // needing a case of its own.
    const QJsonObject dados = resposta.isEmpty() ? QJsonObject() : resposta.first().toObject();
    if (!dados.contains(QStringLiteral("cod_arq")))
        throw VardelError(
            QStringLiteral("O serviço de arquivos não devolveu os dados do arquivo %1: nada foi baixado.")
                .arg(id));
    const TGrArquivo a = TGrArquivo::FromJson(dados);
    if (QString::number(a.Id) != id)
        throw VardelError(
            QStringLiteral("O serviço de arquivos respondeu com os dados do arquivo %1 ao pedido do arquivo "
                           "%2: nada foi baixado.")
                .arg(campo(dados.value(QStringLiteral("cod_arq")).toVariant().toString()), id));
    // Tells apart the two reasons for an empty result: it turns true only if the callback is asked
    // about an existing file and --substituir is absent. Only then does the message suggest that
    // option.
    bool recusado = false;
    const QString escrito = ProgressoTransferencia::executa(
        ctx.progresso, QStringLiteral("Baixando ") + campo(a.Descricao), [&] {
            // a file of that name stays unless --substituir says otherwise
            return server->Arquivo().DownloadFile(a, caminhoSaida(*destino), r, [&](const QString &) {
                recusado = !substituir;
                return substituir;
            });
        });
    if (escrito.isEmpty())
        throw VardelError(recusado ? r->Mensagem() + QStringLiteral(" Para substituí-lo, use --substituir.")
                                   : r->Mensagem());
    if (!r->Mensagem().trimmed().isEmpty())
        ctx.ui.notice(campo(r->Mensagem())); // the name the file took
    ctx.out << campo(escrito) << '\n';
    return Sucesso;
}

} // namespace

// arquivos listar|enviar|baixar: the files area of the workflow service through the file-server client.
int comandoArquivos(Context &ctx)
{
    QStringList resto = ctx.args.remaining();
    // The operation must be the first word: "listar --cadastro 5" is accepted, "--cadastro 5
    // listar" is not.
    if (resto.isEmpty() || resto.first().startsWith(QLatin1String("--")))
        throw UsageError(QStringLiteral("informe a operação: listar, enviar ou baixar"));
    const QString operacao = resto.takeFirst();
    // The operations take their options from this copy. ctx.args still holds every word, the
    // operation included, so they must not read it.
    Args args(resto);
    // Taken out before the dispatch, because positional() in each operation would refuse a
    // leftover --api as an unknown option.
    const std::optional<QString> api = args.option(QStringLiteral("api"));
    // UsageError does not derive from VardelError, so it passes through this catch unchanged and
    // keeps its own type for the caller.
    try {
        if (operacao == QLatin1String("listar"))
            return listar(ctx, args, api);
        if (operacao == QLatin1String("enviar"))
            return enviar(ctx, args, api);
        if (operacao == QLatin1String("baixar"))
            return baixar(ctx, args, api);
    } catch (const VardelError &e) {
        // the service's texts in a message reach the terminal without their control characters
        throw VardelError(campo(e.message()));
    }
    throw UsageError(QStringLiteral("operação desconhecida: arquivos %1").arg(operacao));
}

} // namespace vardel::cli
