#include "app/cli/Cli.h"
#include "app/cli/ProgressoTransferencia.h"

#include "environment/base/Errors.h"

#include "filemanager/FileManager.Providers.Config.h"
#include "filemanager/FileManager.Providers.FileServer.h"
#include "filemanager/FileManager.Providers.Functions.h"
#include "filemanager/FileManager.Providers.Request.h"
#include "workflow/Wendra.Config.h"

#include <QFileInfo>
#include <QJsonArray>

namespace vardel::cli
{

namespace
{

QString idObrigatorio(const std::optional<QString> &valor, const char *opcao)
{
    if (!valor)
        throw UsageError(QStringLiteral("informe --%1").arg(QLatin1String(opcao)));
    bool ok = false;
    const qint64 n = valor->trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        throw UsageError(QStringLiteral("--%1 pede um número inteiro positivo: %2").arg(QLatin1String(opcao), *valor));
    return QString::number(n);
}

// One field of a listing line: tabs and line breaks of the service's texts become blanks.
QString campo(QString texto)
{
    for (QChar &c : texto)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return texto;
}

QString data(const QDateTime &d)
{
    return d.isValid() ? d.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Points the file-server client at the service: --api (or Wendra_Api_Url), the files-area
// service account of the settings or the environment; no user token.
void configura(const std::optional<QString> &api)
{
    configuraEnderecoWendra(api);
    TWendraConfig &wendra = TWendraConfig::GetInstance();
    QString base = wendra.WendraApiUrl().trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    TFileManagerConfig &config = TFileManagerConfig::instance();
    config.Reset();
    config.SetFileServerURL(base + QStringLiteral("/api/files"));
    config.SetAuthServerURL(base + QStringLiteral("/api/auth"));
    if (wendra.FilesServiceUser().trimmed().isEmpty())
        throw VardelError(QStringLiteral(
            "A conta de serviço da área de arquivos não está configurada: informe Arquivos_Usuario e Arquivos_Senha "
            "no Lumet.ini, ou VARDEL_ARQUIVOS_USUARIO e VARDEL_ARQUIVOS_SENHA."));
}

// The server object goes (with its temporary files) when the command ends.
struct LiberaServidor {
    ~LiberaServidor() { TServer::Release(); }
};

int listar(Context &ctx, Args &args, const std::optional<QString> &api)
{
    const QString cadastro = idObrigatorio(args.option(QStringLiteral("cadastro")), "cadastro");
    const std::optional<QString> pastaOpcao = args.option(QStringLiteral("pasta"));
    const QString pastaDada = pastaOpcao ? idObrigatorio(pastaOpcao, "pasta") : QString();
    if (!args.positional().isEmpty())
        throw UsageError(QStringLiteral("argumentos a mais"));
    configura(api);
    LiberaServidor libera;
    auto server = TServer::Instance();

    IResponse r = TResponse::New();
    if (!TFileManagerRequest::New(r)->Resource(QStringLiteral("cadastros/") + cadastro).Get())
        throw VardelError(r->Mensagem());
    QString pasta = pastaDada;
    if (pasta.isEmpty()) {
        pasta = server->Pasta().GetMainFolderId(cadastro);
        if (pasta.isEmpty())
            throw VardelError(QStringLiteral("O cadastro %1 não tem pasta principal no serviço de arquivos.").arg(cadastro));
    }

    auto pastas = TFileManagerRequest::New(r);
    pastas->Resource(QStringLiteral("pastas/") + pasta + QStringLiteral("/subpastas"));
    if (!pastas->Get(true))
        throw VardelError(r->Mensagem());
    auto arquivos = TFileManagerRequest::New(r);
    arquivos->Resource(QStringLiteral("pastas/") + pasta + QStringLiteral("/arquivos"));
    if (!arquivos->Get(true))
        throw VardelError(r->Mensagem());

    auto lista = [](TFileManagerRequest &req) {
        if (req.Status() == 404 || req.Conteudo().trimmed().isEmpty())
            return QJsonArray();
        const QJsonValue v = req.JSONValue();
        return v.isArray() ? v.toArray() : QJsonArray { v };
    };
    for (const QJsonValue &v : lista(*pastas)) {
        const TGrPasta p = TGrPasta::FromJson(v.toObject());
        ctx.out << "PASTA\t" << p.Id << '\t' << campo(p.Descricao) << "\t\t" << data(p.DataInclusao) << '\n';
    }
    for (const QJsonValue &v : lista(*arquivos)) {
        const TGrArquivo a = TGrArquivo::FromJson(v.toObject());
        if (QString::number(a.IdPasta) != pasta)
            continue; // rows of another folder are not this folder's
        ctx.out << "ARQUIVO\t" << a.Id << '\t' << campo(a.Descricao) << '\t' << TFunctions::FormatFileSize(a.Tamanho) << '\t'
                << data(a.DataInclusao) << '\n';
    }
    return Sucesso;
}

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
        QString motivo;
        TGrArquivo a;
        if (!info.isFile() || !info.isReadable()) {
            motivo = QStringLiteral("o arquivo não existe ou não pode ser lido.");
        } else {
            a.IdPasta = pasta.toLongLong();
            a.Path = info.absoluteFilePath();
            a.SetNome(info.fileName());
            a.Descricao = info.fileName();
            a.ContentType = TFunctions::GetFileMIMEType(a.Path);
            a.Tamanho = info.size();
            IResponse r = TResponse::New();
            if (comprimir && a.Extension.toLower().contains(QLatin1String("pdf")))
                ProgressoTransferencia::executa(ctx.progresso,
                    QStringLiteral("Comprimindo ") + info.fileName(),
                    [&] { return server->Arquivo().CompressFile(a, r); });
            if (r->Sucesso())
                ProgressoTransferencia::executa(ctx.progresso, QStringLiteral("Enviando ") + info.fileName(),
                    [&] { return server->Arquivo().UploadFile(a, r); });
            if (!r->Sucesso())
                motivo = r->Mensagem();
            else if (a.Id <= 0)
                motivo = QStringLiteral("o serviço não informou o código do arquivo.");
        }
        if (motivo.isEmpty()) {
            ctx.out << a.Id << ' ' << nome << '\n';
            ctx.out.flush();
        } else {
            ++falhas;
            ctx.out.flush();
            reportError(VardelError(QStringLiteral("%1: %2").arg(nome, motivo)));
        }
    }
    return falhas ? Erro : Sucesso;
}

int baixar(Context &ctx, Args &args, const std::optional<QString> &api)
{
    const QString id = idObrigatorio(args.option(QStringLiteral("arquivo")), "arquivo");
    const std::optional<QString> destino = args.option(QStringLiteral("destino"));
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
    const QJsonValue v = req->JSONValue();
    const TGrArquivo a = TGrArquivo::FromJson(v.isArray() ? v.toArray().at(0).toObject() : v.toObject());
    const QString escrito
        = ProgressoTransferencia::executa(ctx.progresso, QStringLiteral("Baixando ") + a.Descricao,
            [&] { return server->Arquivo().DownloadFile(a, caminhoSaida(*destino), r); });
    if (escrito.isEmpty())
        throw VardelError(r->Mensagem());
    ctx.out << escrito << '\n';
    return Sucesso;
}

} // namespace

// arquivos listar|enviar|baixar: the files area of the workflow service through the file-server client.
int comandoArquivos(Context &ctx)
{
    QStringList resto = ctx.args.remaining();
    if (resto.isEmpty() || resto.first().startsWith(QLatin1String("--")))
        throw UsageError(QStringLiteral("informe a operação: listar, enviar ou baixar"));
    const QString operacao = resto.takeFirst();
    Args args(resto);
    const std::optional<QString> api = args.option(QStringLiteral("api"));
    if (operacao == QLatin1String("listar"))
        return listar(ctx, args, api);
    if (operacao == QLatin1String("enviar"))
        return enviar(ctx, args, api);
    if (operacao == QLatin1String("baixar"))
        return baixar(ctx, args, api);
    throw UsageError(QStringLiteral("operação desconhecida: arquivos %1").arg(operacao));
}

} // namespace vardel::cli
