/*
 * Runs the workflow service's operations from the command line. comandoFluxo takes the first word
 * as the operation, parses the rest into its own Args and dispatches. The conectar operation goes
 * through the bridge, TFluxoLUMET; the others call TWendra and TWendraFiles directly, after the
 * service address is set and old tokens are cleared in the shared TWendraConfig. Arguments are
 * checked before a sign-in, because the sign-in may consume a line of standard input for the
 * password. Results go to ctx.out, and wrong usage leaves as UsageError.
 */
#include "app/cli/Cli.h"
#include "app/cli/ProgressoTransferencia.h"

#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"
#include "ponte/TFluxoLUMET.h"
#include "workflow/ArquivoEnvio.h"
#include "workflow/TWendra.h"
#include "workflow/TWendraConfig.h"
#include "workflow/WendraError.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <cstdio>

namespace vardel::cli
{

namespace
{

// Returns a value of at least 1. A missing option, "12x", "0", a negative number or one too large
// for 64 bits ends in UsageError. The option name comes without its dashes, which the messages
// add.
qint64 numero(const std::optional<QString> &valor, const char *opcao)
{
    if (!valor)
        throw UsageError(QStringLiteral("informe --%1").arg(QLatin1String(opcao)));
    bool ok = false;
    const qint64 n = valor->toLongLong(&ok);
    if (!ok || n <= 0)
        throw UsageError(
            QStringLiteral("--%1 pede um número inteiro positivo: %2").arg(QLatin1String(opcao), *valor));
    return n;
}

// A missing option and an empty one are the same error; the login is returned as typed, untrimmed.
QString usuarioObrigatorio(Args &args)
{
    const std::optional<QString> u = args.option(QStringLiteral("usuario"));
    if (!u || u->isEmpty())
        throw UsageError(QStringLiteral("informe --usuario LOGIN"));
    return *u;
}

// The user's password: VARDEL_FLUXO_SENHA, else the first line of standard input.
QString senha()
{
    // Being set is what counts: a variable set to nothing gives an empty password and standard
    // input is left unread.
    if (qEnvironmentVariableIsSet("VARDEL_FLUXO_SENHA"))
        return qEnvironmentVariable("VARDEL_FLUXO_SENHA");
    QString linha;
    // End of input gives an empty password here, not an error.
    if (!entradaPadrao().readLineInto(&linha))
        return {};
    // The stream has already removed one line end; this takes off carriage returns left before it,
    // as in "abc\r\r\n". Trailing blanks stay, since they may belong to the password.
    while (linha.endsWith(QLatin1Char('\n')) || linha.endsWith(QLatin1Char('\r')))
        linha.chop(1);
    return linha;
}

// conectar: the bridge started on the installation's yearly database as a screen starts it
// (settings, identification of the user, sign-in, cancellation bucket).
int conectar(Context &ctx, Args &args)
{
    const QString usuario = usuarioObrigatorio(args);
    if (!args.positional().isEmpty())
        throw UsageError(QStringLiteral("argumentos a mais"));
    const IniFile ini(
        findFileIgnoringCase(DiretorioIni(QStringLiteral("LUMET.INI")), QStringLiteral("LUMET.INI")));
    // A missing year falls back to 2007; with ano=2024 the database name below becomes
    // LUMET2024.FDB, under the path of code "B".
    const QString ano
        = ini.readString(QStringLiteral("LUMET"), QStringLiteral("ano"), QStringLiteral("2007"));
    const QString base
        = RetornaCaminho(QStringLiteral("B")) + QStringLiteral("LUMET") + ano + QStringLiteral(".FDB");

    // The password is read while the arguments are evaluated, so after the checks above. No
    // separate sign-in call follows: the getters below report how far the construction got.
    TFluxoLUMET fluxo(base, usuario, senha());
    const bool ligada = fluxo.IntegracaoLigada();
    ctx.out << "integracao=" << (ligada ? "S" : "N") << '\n';
    // Integration switched off is a valid answer and exits with success, unless the bridge left a
    // start-up message, which makes it a failure. The flush puts integracao=N out before that
    // message.
    if (!ligada) {
        if (!fluxo.MsgErroInicio().isEmpty()) {
            ctx.out.flush();
            ctx.ui.messageBox(QStringLiteral("Fluxo"), fluxo.MsgErroInicio(), MsgIcon::Error, Ok, Ok);
            return Erro;
        }
        return Sucesso;
    }
    if (!fluxo.LoginEfetuado()) {
        // The sign-in's own message is preferred, then the start-up's. When both are blank the
        // reason is worked out from the login: one beginning with "@" gets its own explanation.
        QString motivo = fluxo.MsgErroLogin().isEmpty() ? fluxo.MsgErroInicio() : fluxo.MsgErroLogin();
        if (motivo.trimmed().isEmpty())
            motivo = usuario.trimmed().startsWith(QLatin1Char('@'))
                ? QStringLiteral("usuários iniciados por \"@\" não entram no Wendra pela ponte; informe o "
                                 "login do LUMET sem \"@\".")
                : QStringLiteral("o Wendra não devolveu o token de acesso.");
        ctx.out << "login=falhou: " << motivo << '\n';
        return Erro;
    }
    ctx.out << "login=efetuado\n";
    const RecordCadPasta bucket = fluxo.GetConfBucketCancelamento();
    // Both ids must be 1 or more. Otherwise the exit is a failure although login=efetuado is
    // already printed, and the two cancellation lines are left out.
    if (bucket.IdCad < 1 || bucket.IdPasta < 1)
        return Erro;
    ctx.out << "cadastro_cancelamento=" << bucket.IdCad << "\npasta_cancelamento=" << bucket.IdPasta << '\n';
    return Sucesso;
}

// The object that signs in is not handed back: later steps obtain their own TWendra or
// TWendraFiles.
void entrar(const QString &usuario)
{
    TWendra::New()->Login(usuario, senha(), QStringLiteral("LUMET"));
}

} // namespace

// Must run before the first call to the service. The installation's settings are loaded first and
// the address is set last, so the one chosen here stands.
void configuraEnderecoWendra(const std::optional<QString> &api)
{
    TWendraConfig &config = TWendraConfig::GetInstance();
    config.carregarDaInstalacao();
    QString endereco;
    // A given --api wins even when blank: it does not fall back to Lumet.ini but ends in the error
    // below.
    if (api) {
        endereco = *api;
    } else {
        const IniFile ini(
            findFileIgnoringCase(DiretorioIni(QStringLiteral("LUMET.INI")), QStringLiteral("LUMET.INI")));
        endereco = ini.readString(QStringLiteral("LUMET"), QStringLiteral("Wendra_Api_Url"));
    }
    if (endereco.trimmed().isEmpty())
        throw UsageError(QStringLiteral("Informe --api URL ou Wendra_Api_Url no Lumet.ini."));
    config.setWendraApiUrl(endereco.trimmed());
}

// fluxo entrar|nao-lidos|documento|enviar|baixar|conectar: the workflow service from the command line.
int comandoFluxo(Context &ctx)
{
    QStringList resto = ctx.args.remaining();
    // The operation has to be the first argument, so "--pasta 5 enviar" is refused.
    if (resto.isEmpty() || resto.first().startsWith(QLatin1String("--")))
        throw UsageError(
            QStringLiteral("informe a operação: entrar, nao-lidos, documento, enviar, baixar ou conectar"));
    const QString operacao = resto.takeFirst();
    Args args(resto);
    if (operacao == QLatin1String("conectar")) {
        // the bridge takes its addresses from the accounting database's settings
        TWendraConfig::GetInstance().carregarDaInstalacao();
        // The configuration is shared by the whole process, so tokens left there would otherwise
        // still be present for this sign-in.
        TWendraConfig::GetInstance().setAccessToken(QString());
        TWendraConfig::GetInstance().setRefreshToken(QString());
        return conectar(ctx, args);
    }

    static const QStringList operacoes { QStringLiteral("entrar"), QStringLiteral("nao-lidos"),
        QStringLiteral("documento"), QStringLiteral("enviar"), QStringLiteral("baixar") };
    // Tested before the address is looked up, so a misspelt operation is reported as such even
    // where no address is configured.
    if (!operacoes.contains(operacao))
        throw UsageError(QStringLiteral("operação desconhecida: fluxo %1").arg(operacao));
    TWendraConfig &config = TWendraConfig::GetInstance();
    configuraEnderecoWendra(args.option(QStringLiteral("api")));
    // a command signs in by itself; tokens of an earlier command do not count
    config.setAccessToken(QString());
    config.setRefreshToken(QString());

    if (operacao == QLatin1String("entrar") || operacao == QLatin1String("nao-lidos")) {
        const QString usuario = usuarioObrigatorio(args);
        if (!args.positional().isEmpty())
            throw UsageError(QStringLiteral("argumentos a mais"));
        entrar(usuario);
        if (operacao == QLatin1String("entrar")) {
            ctx.out << "Login efetuado\n";
        } else {
            // the count only when the service gave one: a failure is said, never printed as 0
            ctx.out << TWendra().ContarNaoLidos() << '\n';
        }
        return Sucesso;
    }
    if (operacao == QLatin1String("documento")) {
        const QStringList docs = args.positional();
        if (docs.size() != 1)
            throw UsageError(QStringLiteral("informe um documento (CNPJ ou CPF)"));
        const TWendraPessoa p = TWendra::New()->ConsultarDocumento(docs.first());
        // Checked before printing, so the id and login lines come out together or not at all.
        if (p.IdUsuario <= 0 || p.Login.trimmed().isEmpty())
            throw WendraError(
                QStringLiteral("O serviço respondeu com dados inválidos: o usuário do documento "
                               "veio sem id_usr ou login_usr."));
        ctx.out << "id_usr=" << p.IdUsuario << "\nlogin_usr=" << p.Login << '\n';
        return Sucesso;
    }
    if (operacao == QLatin1String("enviar")) {
        const qint64 pasta = numero(args.option(QStringLiteral("pasta")), "pasta");
        const std::optional<QString> usuario = args.option(QStringLiteral("usuario"));
        const QStringList arquivos = args.positional();
        if (arquivos.isEmpty())
            throw UsageError(QStringLiteral("informe ao menos um arquivo"));
        // Without --usuario there is no sign-in, and the uploads go ahead with the tokens cleared
        // above.
        if (usuario)
            entrar(*usuario);
        const WendraFiles area = TWendraFiles::New();
        int falhas = 0;
        // Each file has its own try, so one failure does not stop the rest: of three files with
        // the second refused, two ids are printed and the exit is still a failure.
        for (const QString &arquivo : arquivos) {
            try {
                // a folder, a device or a FIFO is refused as `arquivos enviar` refuses it
                const QString motivo = ArquivoEnvio::motivoRecusa(arquivo);
                if (!motivo.isEmpty())
                    throw WendraError(QStringLiteral("%1: %2").arg(arquivo, motivo));
                TWendraFilesArquivo a;
                a.Arquivo = arquivo;
                a.Pasta = pasta;
                a.Descricao = QFileInfo(arquivo).fileName();
                // The type is judged by the file name's extension; the content is not read for it.
                a.ContentType
                    = QMimeDatabase().mimeTypeForFile(arquivo, QMimeDatabase::MatchExtension).name();
                const qint64 id = ProgressoTransferencia::executa(ctx.progresso,
                    QStringLiteral("Enviando ") + a.Descricao, [&] { return area->UploadArquivo(a); });
                ctx.out << id << ' ' << arquivo << '\n';
                ctx.out.flush();
            } catch (const std::exception &e) {
                // Flushed first so that the ids already printed come out ahead of the error.
                ctx.out.flush();
                reportError(e);
                ++falhas;
            }
        }
        return falhas ? Erro : Sucesso;
    }
    if (operacao == QLatin1String("baixar")) {
        // The id, the output path and stray arguments are checked before entrar, so a badly formed
        // command asks for no password.
        const qint64 id = numero(args.option(QStringLiteral("arquivo")), "arquivo");
        const std::optional<QString> saida = args.option(QStringLiteral("saida"));
        if (!saida || saida->isEmpty())
            throw UsageError(QStringLiteral("informe --saida ARQUIVO"));
        const std::optional<QString> usuario = args.option(QStringLiteral("usuario"));
        if (!args.positional().isEmpty())
            throw UsageError(QStringLiteral("argumentos a mais"));
        if (usuario)
            entrar(*usuario);
        // The path is printed after the transfer returns; a download that throws leaves no path on
        // standard output.
        ProgressoTransferencia::executa(ctx.progresso, QStringLiteral("Baixando o arquivo %1").arg(id),
            [&] { return TWendraFiles::New()->BaixarArquivo(id, *saida); });
        ctx.out << QFileInfo(*saida).absoluteFilePath() << '\n';
        return Sucesso;
    }
    throw UsageError(QStringLiteral("operação desconhecida: fluxo %1").arg(operacao));
}

} // namespace vardel::cli
