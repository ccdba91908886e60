#include "app/cli/Cli.h"

#include <QDir>

#include "environment/instalacao/Caminhos.h"
#include "environment/base/Errors.h"
#include "errors/uAppException.h"

namespace vardel::cli {

QString caminhoSaida(const QString &caminho)
{
    if (caminho.isEmpty() || caminho.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(caminho))
        return caminho;
    return QDir::current().absoluteFilePath(caminho);
}


namespace {

std::function<void(const std::exception &)> g_reporter;

const Command kCommands[] = {
    {"caminho", "caminho CODIGO...", "Mostra a localização de cada código de caminho (RetornaCaminho), uma por linha.", comandoCaminho},
    {"criar-base-demo", "criar-base-demo PASTA [--ano AAAA] [--empenhos N] [--substituir]",
     "Cria na pasta uma instalação de demonstração: Lumet.ini, a base do exercício com dados fictícios e a base de tabelas.",
     comandoCriarBaseDemo},
    {"sisadi", "sisadi [--saida ARQUIVO] [--elaborador NOME] [--responsavel NOME]",
     "Gera o arquivo do SISADI com os adiantamentos do exercício; os empenhos sem CPF do fornecedor vão para a saída de erro.",
     comandoSisadi},
    {"anexo1", "anexo1 --mes 1..12 [--pdf ARQUIVO] [--planilha ARQUIVO --salvar-como ARQUIVO [--acumulativa]]",
     "Anexo I (adiantamentos) do mês em PDF e, com --planilha, a planilha de adiantamentos preenchida e salva com outro nome.",
     comandoAnexo1},
    {"empenho-erro", "empenho-erro --linha N [--arquivo ARQUIVO]",
     "Mostra o empenho da linha do arquivo do SISADI recusada pelo Tribunal.", comandoEmpenhoErro},
    {"sisocp", "sisocp --semestre 1|2 [--acima VALOR] [--saida ARQUIVO] [--pdf ARQUIVO] [--criar-pasta]",
     "Gera o arquivo do SISOCP (ordem cronológica de pagamentos) do semestre e, com --pdf, o relatório em PDF.",
     comandoSisocp},
    {"quebras", "quebras --semestre 1|2 [--acima VALOR] [--pdf ARQUIVO]",
     "Lista as quebras da ordem cronológica de pagamentos do semestre (a seleção do sisocp, sem gerar o arquivo) "
     "e, com --pdf, o relatório das quebras em PDF.",
     comandoQuebras},
    {"diagnostico", "diagnostico", "Inicia como o programa (instalação, bases, conexões, entidade) e mostra o que encontrou.", comandoDiagnostico},
    {"cifra", "cifra [--bin]",
     "Cifra a primeira linha da entrada padrão com a chave configurada (Chave_Cifra) e mostra a forma hexadecimal "
     "(com --bin, os códigos da forma binária).",
     comandoCifra},
    {"fluxo", "fluxo entrar|nao-lidos|documento|enviar|baixar --api URL ... | fluxo conectar --usuario LOGIN",
     "Serviço de fluxo (Wendra): entrar --usuario LOGIN; nao-lidos --usuario LOGIN; documento DOCUMENTO; "
     "enviar --pasta ID [--usuario LOGIN] ARQUIVO...; baixar --arquivo ID --saida ARQUIVO [--usuario LOGIN]; "
     "conectar --usuario LOGIN (a ponte da contabilidade na base do exercício: integração, login, pasta de cancelamento). "
     "A senha vem de VARDEL_FLUXO_SENHA ou da primeira linha da entrada.",
     comandoFluxo},
    {"arquivos", "arquivos listar|enviar|baixar --api URL ...",
     "Área de arquivos do serviço de fluxo: listar --cadastro N [--pasta ID]; enviar --pasta ID [--comprimir] ARQUIVO...; "
     "baixar --arquivo ID --destino PASTA. A conta de serviço vem de Arquivos_Usuario/Arquivos_Senha ou de "
     "VARDEL_ARQUIVOS_USUARIO/VARDEL_ARQUIVOS_SENHA.",
     comandoArquivos},
};

void printHelp(QTextStream &out)
{
    out << "Uso: vardel-cli [--instalacao PASTA] [--sim] COMANDO [opções]\n\n"
           "Opções comuns:\n"
           "  --instalacao PASTA  pasta da instalação, onde está o \"Lumet.ini\" (padrão: a pasta do\n"
           "                      programa; a variável de ambiente VARDEL_INSTALACAO faz o mesmo)\n"
           "  --sim               responde \"Sim\" às perguntas (o padrão é \"Não\")\n"
           "  --help              mostra esta ajuda\n"
           "  --version           mostra a versão do programa\n\n"
           "Comandos:\n";
    for (const Command &c : kCommands)
        out << "  " << QString::fromUtf8(c.usage).leftJustified(28) << ' ' << QString::fromUtf8(c.summary) << '\n';
    out << "\nMensagens vão para a saída de erro como \"<título>: <texto>\". Saída 0: feito; 1: erro; 2: uso incorreto.\n";
}

}  // namespace

std::optional<QString> Args::option(const QString &name)
{
    const QString flagName = QLatin1String("--") + name;
    for (int i = 0; i < m_args.size(); ++i) {
        const QString &a = m_args.at(i);
        if (a == flagName) {
            if (i + 1 >= m_args.size())
                throw UsageError(QStringLiteral("a opção %1 pede um valor").arg(flagName));
            const QString value = m_args.at(i + 1);
            m_args.remove(i, 2);
            return value;
        }
        if (a.startsWith(flagName + QLatin1Char('='))) {
            const QString value = a.mid(flagName.size() + 1);
            m_args.remove(i);
            return value;
        }
    }
    return std::nullopt;
}

bool Args::flag(const QString &name)
{
    return m_args.removeAll(QLatin1String("--") + name) > 0;
}

QStringList Args::positional()
{
    for (const QString &a : m_args)
        if (a.startsWith(QLatin1String("--")))
            throw UsageError(QStringLiteral("opção desconhecida: %1").arg(a));
    return m_args;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ConsoleUserInterface console(&err);
    UserInterface *previous = setUserInterface(&console);
    struct Restore {
        UserInterface *p;
        ~Restore() { setUserInterface(p); }
    } restore{previous};

    try {
        Args common(arguments);
        const bool help = common.flag(QStringLiteral("help"));
        const bool version = common.flag(QStringLiteral("version"));
        if (auto dir = common.option(QStringLiteral("instalacao")))
            definirDiretorioPrograma(*dir);
        console.setAnswerYes(common.flag(QStringLiteral("sim")));
        QStringList rest = common.remaining();
        if (help) {
            printHelp(out);
            return Sucesso;
        }
        if (version) {
            out << "vardel-cli " << VARDEL_VERSAO << '\n';
            out.flush();
            return Sucesso;
        }
        if (rest.isEmpty()) {
            printHelp(err);
            return Uso;
        }
        const QString name = rest.takeFirst();
        for (const Command &c : kCommands) {
            if (name == QLatin1String(c.name)) {
                Args args(rest);
                Context ctx{args, out, console};
                try {
                    const int code = c.run(ctx);
                    out.flush();
                    return code;
                } catch (const UsageError &) {
                    throw;
                } catch (const std::exception &e) {
                    out.flush();
                    reportError(e);
                    return Erro;
                }
            }
        }
        throw UsageError(QStringLiteral("comando desconhecido: %1").arg(name));
    } catch (const UsageError &e) {
        out.flush();
        err << "vardel-cli: " << e.message << "\nUse vardel-cli --help.\n";
        err.flush();
        return Uso;
    }
}

void reportError(const std::exception &e)
{
    if (g_reporter) {
        g_reporter(e);
        return;
    }
    AppException(e);
}

void setErrorReporter(std::function<void(const std::exception &)> reporter)
{
    g_reporter = std::move(reporter);
}

}  // namespace vardel::cli
