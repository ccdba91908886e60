/*
 * Runs the command-line program from one table of commands, which serves the dispatch, the help
 * texts and the question whether a run needs drawing. run takes the common options out of the
 * arguments, finds the command by name and calls it with the arguments left, the output, the
 * console and the progress line. Args is consumed as it is read: each option or flag found is
 * removed, so what remains at the end is positional or unknown. Usage errors, interruptions and
 * other failures of a command each become an exit code in run.
 */
#include "app/cli/Cli.h"
#include "app/cli/ProgressoTerminal.h"

#include <QDir>
#include <algorithm>

#include "environment/base/Errors.h"
#include "environment/base/Interrupcao.h"
#include "environment/instalacao/Caminhos.h"
#include "errors/AppException.h"

namespace vardel::cli
{

// Anchors a relative output path at the current directory: "sai.txt" given in /tmp becomes
// "/tmp/sai.txt". An empty path, an absolute one and one with a backslash come back unchanged. The
// file need not exist.
QString caminhoSaida(const QString &caminho)
{
    if (caminho.isEmpty() || caminho.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(caminho))
        return caminho;
    return QDir::current().absoluteFilePath(caminho);
}

namespace
{

// While this is empty, reportError falls back to AppException. It has no lock, so it should be set
// before other threads can report.
std::function<void(const std::exception &)> g_reporter;

// The help lists the commands in this order. The options text holds one entry per line, with a tab
// between the name and its description; commandHelpText splits on both, so neither character may
// appear inside a description. A row that ends at its function leaves the drawing mode to the
// default.
const Command kCommands[] = {
    { "caminho", "caminho CODIGO...",
        "Mostra a pasta de cada código de caminho da instalação, uma por linha.",
        "CODIGO\tcódigo de caminho da instalação: B (base do exercício), BA (a do exercício anterior), TB "
        "(base de tabelas), D (pasta do exercício na estação) e os demais códigos do sistema",
        comandoCaminho, Desenho::Nunca },
    { "criar-base-demo", "criar-base-demo PASTA [--ano AAAA] [--empenhos N] [--substituir]",
        "Cria na pasta uma instalação de demonstração: Lumet.ini, a base do exercício com dados fictícios e "
        "a base de tabelas.",
        "PASTA\tpasta da instalação (criada se não existir)\n"
        "--ano AAAA\texercício dos dados, de 2000 a 2099 (padrão: o ano corrente)\n"
        "--empenhos N\tquantidade de empenhos, a partir de 20 (padrão: 3000)\n"
        "--substituir\trecria as bases de dados que já estiverem na pasta",
        comandoCriarBaseDemo },
    { "sisadi", "sisadi [--saida ARQUIVO] [--elaborador NOME] [--responsavel NOME]",
        "Gera o arquivo do SISADI com os adiantamentos do exercício; os empenhos sem CPF do fornecedor vão "
        "para a saída de erro.",
        "--saida ARQUIVO\tarquivo gerado (padrão: o salvo para a entidade, ou SisAdi/SisAdi_LUMET.txt nos "
        "documentos)\n"
        "--elaborador NOME\tquem elaborou, no cabeçalho do arquivo (padrão: o salvo para a entidade)\n"
        "--responsavel NOME\to responsável, no cabeçalho do arquivo (padrão: o salvo para a entidade)",
        comandoSisadi, Desenho::Nunca },
    { "anexo1",
        "anexo1 --mes 1..12 [--pdf ARQUIVO] [--planilha ARQUIVO --salvar-como ARQUIVO [--acumulativa]]",
        "Anexo I (adiantamentos) do mês em PDF e, com --planilha, a planilha de adiantamentos preenchida e "
        "salva com outro nome.",
        "--mes 1..12\tmês de referência\n"
        "--pdf ARQUIVO\tgrava o anexo em PDF\n"
        "--planilha ARQUIVO\tplanilha do Tribunal (xls, xlsx ou ods, aba ADIANTAMENTOS), que não é "
        "alterada\n"
        "--salvar-como ARQUIVO\tonde a planilha preenchida é gravada (em uma pasta existente)\n"
        "--acumulativa\tacrescenta às linhas da planilha em vez de limpá-la",
        comandoAnexo1 },
    { "empenho-erro", "empenho-erro --linha N [--arquivo ARQUIVO]",
        "Mostra o empenho da linha do arquivo do SISADI recusada pelo Tribunal.",
        "--linha N\tnúmero da linha recusada\n"
        "--arquivo ARQUIVO\tarquivo do SISADI (padrão: o salvo para a entidade)",
        comandoEmpenhoErro, Desenho::Nunca },
    { "sisocp", "sisocp --semestre 1|2 [--acima VALOR] [--saida ARQUIVO] [--pdf ARQUIVO] [--criar-pasta]",
        "Gera o arquivo do SISOCP (ordem cronológica de pagamentos) do semestre e, com --pdf, o relatório "
        "em PDF.",
        "--semestre 1|2\tsemestre do arquivo\n"
        "--acima VALOR\tvalor a partir do qual os empenhos entram, com vírgula ou ponto decimal (padrão: "
        "80000,00)\n"
        "--saida ARQUIVO\tarquivo gerado (padrão: o salvo para a entidade, ou SisOcp/Imp_LUMET.txt nos "
        "documentos)\n"
        "--pdf ARQUIVO\tgrava também o relatório da ordem cronológica em PDF\n"
        "--criar-pasta\tcria a pasta do arquivo quando ela não existe (--sim faz o mesmo)",
        comandoSisocp },
    { "quebras", "quebras --semestre 1|2 [--acima VALOR] [--pdf ARQUIVO]",
        "Lista as quebras da ordem cronológica de pagamentos do semestre (a seleção do sisocp, sem gerar o "
        "arquivo) e, com --pdf, o relatório das quebras em PDF.",
        "--semestre 1|2\tsemestre da seleção\n"
        "--acima VALOR\tvalor a partir do qual os empenhos entram, como no sisocp (padrão: 80000,00)\n"
        "--pdf ARQUIVO\tgrava também o relatório das quebras em PDF",
        comandoQuebras, Desenho::ComPdf },
    { "diagnostico", "diagnostico",
        "Inicia como o programa (instalação, bases, conexões, entidade) e mostra o que encontrou.", "",
        comandoDiagnostico, Desenho::Nunca },
    { "cifra", "cifra [--bin]",
        "Cifra a primeira linha da entrada padrão com a chave configurada (Chave_Cifra) e mostra a forma "
        "hexadecimal.",
        "--bin\tmostra os códigos da forma binária, em decimal, separados por espaço", comandoCifra,
        Desenho::Nunca },
    { "fluxo", "fluxo OPERACAO [--api URL] ...",
        "Serviço de fluxo (Wendra). A senha do usuário vem de VARDEL_FLUXO_SENHA ou da primeira linha da "
        "entrada.",
        "entrar --usuario LOGIN\tentra no serviço e mostra \"Login efetuado\"\n"
        "nao-lidos --usuario LOGIN\tmostra a quantidade de documentos não lidos\n"
        "documento DOCUMENTO\tmostra o usuário do CNPJ ou CPF\n"
        "enviar --pasta ID [--usuario LOGIN] ARQUIVO...\tenvia os arquivos para a pasta e mostra o código "
        "de cada um\n"
        "baixar --arquivo ID --saida ARQUIVO [--usuario LOGIN]\tbaixa o arquivo\n"
        "conectar --usuario LOGIN\ta ponte da contabilidade na base do exercício: integração, login e pasta "
        "de cancelamento\n"
        "--api URL\tendereço do serviço (padrão: Wendra_Api_Url do Lumet.ini)",
        comandoFluxo, Desenho::Nunca },
    { "arquivos", "arquivos OPERACAO [--api URL] ...",
        "Área de arquivos do serviço de fluxo, com a conta de serviço de Arquivos_Usuario e Arquivos_Senha "
        "(ou VARDEL_ARQUIVOS_USUARIO e VARDEL_ARQUIVOS_SENHA).",
        "listar --cadastro N [--pasta ID]\tlista as pastas e arquivos da pasta (padrão: a pasta principal "
        "do cadastro)\n"
        "enviar --pasta ID [--comprimir] ARQUIVO...\tenvia os arquivos para a pasta; --comprimir comprime "
        "os PDF no serviço antes\n"
        "baixar --arquivo ID --destino PASTA [--substituir]\tbaixa o arquivo para a pasta e mostra o caminho "
        "gravado; um arquivo de mesmo nome só é substituído com --substituir\n"
        "--api URL\tendereço do serviço (padrão: Wendra_Api_Url do Lumet.ini)",
        comandoArquivos, Desenho::Nunca },
};

// The console of a command: a message ends the progress line first, so it starts a line of
// its own.
class ConsoleComProgresso : public ConsoleUserInterface
{
public:
    ConsoleComProgresso(QTextStream *err, ProgressoTerminal &progresso)
        : ConsoleUserInterface(err)
        , m_progresso(progresso)
    {
    }
    MsgButton messageBox(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons,
        MsgButton defaultButton) override
    {
        m_progresso.conclui();
        return ConsoleUserInterface::messageBox(caption, text, icon, buttons, defaultButton);
    }
    std::optional<QString> inputBox(
        const QString &caption, const QString &prompt, const QString &initial) override
    {
        m_progresso.conclui();
        return ConsoleUserInterface::inputBox(caption, prompt, initial);
    }
    void showErrorList(const QStringList &lines) override
    {
        m_progresso.conclui();
        ConsoleUserInterface::showErrorList(lines);
    }
    void notice(const QString &line) override
    {
        m_progresso.conclui();
        ConsoleUserInterface::notice(line);
    }

private:
    // Borrowed, not owned: run declares the progress before the console, so it is destroyed after
    // it.
    ProgressoTerminal &m_progresso;
};

// Width in characters that the help texts are wrapped to.
constexpr int kColunas = 80;

// The words of texto in lines of at most largura columns (a longer word keeps its own line).
QStringList quebra(const QString &texto, int largura)
{
    QStringList linhas;
    QString atual;
    for (const QString &palavra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. With a width of 10, "abc defg" (8) and "hi" make 11,
        // so "hi" starts a new line. An empty line takes any word, which is how a word that is too
        // long gets in whole.
        if (!atual.isEmpty() && atual.size() + 1 + palavra.size() > largura) {
            linhas << atual;
            atual.clear();
        }
        atual += (atual.isEmpty() ? QString() : QStringLiteral(" ")) + palavra;
    }
    // Empty text still gives one empty line, so item prints the name of an entry that has no
    // description.
    if (!atual.isEmpty() || linhas.isEmpty())
        linhas << atual;
    return linhas;
}

// "  name    text" with the text wrapped under its column, or under the name when the name
// does not leave room.
void item(QString &saida, const QString &nome, const QString &texto, int coluna)
{
    QString inicio = QStringLiteral("  ") + nome;
    // At least two spaces must part name and text. In column 19, "criar-base-demo" takes 2 + 15
    // and ends at 17, which just fits; one letter more and the name gets a line of its own.
    if (inicio.size() + 2 > coluna) {
        saida += inicio + QLatin1Char('\n');
        // Emptied so that the first line of text is padded with blanks alone and the name is not
        // written twice.
        inicio.clear();
    }
    const QStringList linhas = quebra(texto, kColunas - coluna);
    for (int i = 0; i < linhas.size(); ++i)
        saida += (i == 0 ? inicio.leftJustified(coluna) : QString(coluna, QLatin1Char(' '))) + linhas.at(i)
            + QLatin1Char('\n');
}

void printHelp(QTextStream &out)
{
    out << helpText();
    out.flush();
}

} // namespace

std::span<const Command> commands()
{
    // The view stays valid for the whole run, as the table is static.
    return kCommands;
}

// Answers from the arguments alone, without running anything. It must take the common options out
// as run does, or the two could disagree about which word is the command: "--instalacao /x quebras
// --pdf a.pdf" must come down to "quebras --pdf a.pdf", which gives true.
bool precisaDesenhar(const QStringList &arguments)
{
    try {
        Args common(arguments);
        if (common.flag(QStringLiteral("help")) || common.flag(QStringLiteral("version")))
            return false;
        // The value is not used here; the call removes the option and its folder, which would
        // otherwise be taken for the command.
        common.option(QStringLiteral("instalacao"));
        common.flag(QStringLiteral("sim"));
        QStringList rest = common.remaining();
        if (rest.isEmpty())
            return false;
        const QString name = rest.takeFirst();
        for (const Command &c : kCommands) {
            if (name != QLatin1String(c.name))
                continue;
            switch (c.desenho) {
            case Desenho::Nunca:
                return false;
            case Desenho::ComPdf:
                // Draws only when a PDF is asked for. A "--pdf" with no value after it throws
                // UsageError and ends as false below.
                return Args(rest).option(QStringLiteral("pdf")).has_value();
            case Desenho::Sempre:
                return true;
            }
        }
        // Reached with an unknown command, which run reports as a usage error.
        return false;
    } catch (const UsageError &) {
        // The run says what is wrong, and draws nothing.
        return false;
    }
}

QString helpText()
{
    QString s = QStringLiteral("Uso: vardel-cli [--instalacao PASTA] [--sim] COMANDO [opções]\n"
                               "     vardel-cli COMANDO --help\n\n"
                               "Opções comuns:\n");
    // "--instalacao PASTA" with its indent takes 20 columns, so 22 is the narrowest column that
    // keeps its text on the same line.
    const int coluna = 22;
    item(s, QStringLiteral("--instalacao PASTA"),
        QStringLiteral(
            "pasta da instalação, onde está o \"Lumet.ini\" (padrão: a pasta do programa; a variável de "
            "ambiente VARDEL_INSTALACAO faz o mesmo)"),
        coluna);
    item(s, QStringLiteral("--sim"), QStringLiteral("responde \"Sim\" às perguntas (o padrão é \"Não\")"),
        coluna);
    item(s, QStringLiteral("--help"), QStringLiteral("mostra esta ajuda, ou a do comando"), coluna);
    item(s, QStringLiteral("--version"), QStringLiteral("mostra a versão do programa"), coluna);
    s += QStringLiteral("\nComandos:\n");
    for (const Command &c : kCommands)
        item(s, QString::fromUtf8(c.name), QString::fromUtf8(c.summary), 19);
    s += QLatin1Char('\n');
    for (const QString &l :
        quebra(QStringLiteral(
                   "Use vardel-cli COMANDO --help para ver o uso e as opções de um comando. Mensagens vão "
                   "para a saída de erro como \"<título>: <texto>\". Saída 0: feito; 1: erro; 2: uso "
                   "incorreto."),
            kColunas))
        s += l + QLatin1Char('\n');
    return s;
}

// Builds the help of one command from its table row. An unknown name gives an empty text, which
// run turns into a usage error.
QString commandHelpText(const QString &name)
{
    for (const Command &c : kCommands) {
        if (name != QLatin1String(c.name))
            continue;
        QString s;
        // "Uso: vardel-cli " is 16 characters long: the usage wraps at 64 and its further lines
        // are indented by 16, under the first. A change to that prefix must change all three
        // places.
        const QStringList uso = quebra(QString::fromUtf8(c.usage), kColunas - 16);
        for (int i = 0; i < uso.size(); ++i)
            s += (i == 0 ? QStringLiteral("Uso: vardel-cli ") : QString(16, QLatin1Char(' '))) + uso.at(i)
                + QLatin1Char('\n');
        s += QLatin1Char('\n');
        for (const QString &l : quebra(QString::fromUtf8(c.summary), kColunas))
            s += l + QLatin1Char('\n');
        const QString opcoes = QString::fromUtf8(c.options);
        if (!opcoes.isEmpty()) {
            s += QStringLiteral("\nArgumentos e opções:\n");
            int coluna = 0;
            const QStringList linhas = opcoes.split(QLatin1Char('\n'));
            // The 4 is the indent of two plus the gap of two that item asks for. For "quebras" the
            // longest name is "--semestre 1|2" with 14 characters, which gives column 18.
            for (const QString &l : linhas)
                coluna = std::max(coluna, int(l.section(QLatin1Char('\t'), 0, 0).size()) + 4);
            // The limit keeps room for the descriptions when a name is long, as in "fluxo"; names
            // of more than 22 characters then stand on their own line.
            coluna = std::min(coluna, 26);
            for (const QString &l : linhas)
                item(s, l.section(QLatin1Char('\t'), 0, 0), l.section(QLatin1Char('\t'), 1), coluna);
        }
        s += QStringLiteral("\nOpções comuns: --instalacao PASTA, --sim (veja vardel-cli --help).\n");
        return s;
    }
    return {};
}

// Finds the first "--name value" or "--name=value", removes it and returns the value; nullopt
// means it was not given. A repeated option stays in the list, where a later positional call
// rejects it.
std::optional<QString> Args::option(const QString &name)
{
    const QString flagName = QLatin1String("--") + name;
    for (int i = 0; i < m_args.size(); ++i) {
        const QString &a = m_args.at(i);
        if (a == flagName) {
            // As the last argument the option has no value to take, and reading on would pass the
            // end of the list.
            if (i + 1 >= m_args.size())
                throw UsageError(QStringLiteral("a opção %1 pede um valor").arg(flagName));
            // Copied before the removal, which also ends the use of the reference a.
            const QString value = m_args.at(i + 1);
            m_args.remove(i, 2);
            return value;
        }
        if (a.startsWith(flagName + QLatin1Char('='))) {
            // "--saida=" gives an empty value, which is not the same as an absent option.
            const QString value = a.mid(flagName.size() + 1);
            m_args.remove(i);
            return value;
        }
    }
    return std::nullopt;
}

// Removes every copy, so a repeated flag does no harm. The match is exact: "--sim=1" is not the
// flag and stays in the list.
bool Args::flag(const QString &name)
{
    return m_args.removeAll(QLatin1String("--") + name) > 0;
}

// Call it after the options and flags have been read: anything still starting with "--" counts as
// unknown and throws. An argument with a single dash passes as positional.
QStringList Args::positional()
{
    for (const QString &a : m_args)
        if (a.startsWith(QLatin1String("--")))
            throw UsageError(QStringLiteral("opção desconhecida: %1").arg(a));
    return m_args;
}

// Returns the exit code of the program. Help and version are answered without running a command;
// otherwise the first argument left after the common options names it.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err, bool errTerminal)
{
    // Progress of long work goes to standard error only when that is a terminal.
    ProgressoTerminal progresso(err, errTerminal);
    ConsoleComProgresso console(&err, progresso);
    // The console lives only in this call, so Restore must put the earlier interface back on every
    // way out, exceptions included. Being declared after the console, it runs before the console
    // is destroyed.
    UserInterface *previous = setUserInterface(&console);
    struct Restore {
        UserInterface *p;
        ~Restore() { setUserInterface(p); }
    } restore { previous };

    try {
        Args common(arguments);
        // The common options are taken from the whole line, before or after the command name. A
        // command therefore cannot have an option of its own with one of these names, and learns
        // of --sim only through the answers of the console.
        const bool help = common.flag(QStringLiteral("help"));
        const bool version = common.flag(QStringLiteral("version"));
        // Set before the command is looked up, so it holds for all of the command's work.
        if (auto dir = common.option(QStringLiteral("instalacao")))
            definirDiretorioPrograma(*dir);
        console.setAnswerYes(common.flag(QStringLiteral("sim")));
        QStringList rest = common.remaining();
        if (help) {
            // "vardel-cli COMANDO --help": that command's usage and options.
            const QString comando = rest.isEmpty() ? QString() : rest.first();
            // A leftover that starts with "--" is no command name, so "--help --x" shows the
            // general help.
            if (!comando.isEmpty() && !comando.startsWith(QLatin1String("--"))) {
                const QString ajuda = commandHelpText(comando);
                if (ajuda.isEmpty())
                    throw UsageError(QStringLiteral("comando desconhecido: %1").arg(comando));
                out << ajuda;
                out.flush();
                return Sucesso;
            }
            printHelp(out);
            return Sucesso;
        }
        if (version) {
            out << "vardel-cli " << VARDEL_VERSAO << '\n';
            out.flush();
            return Sucesso;
        }
        // With no command the help goes to the error stream and the code is that of wrong usage,
        // unlike --help, which succeeds.
        if (rest.isEmpty()) {
            printHelp(err);
            return Uso;
        }
        const QString name = rest.takeFirst();
        for (const Command &c : kCommands) {
            if (name == QLatin1String(c.name)) {
                // Holds only what follows the command name, less the common options.
                Args args(rest);
                Context ctx { args, out, console, progresso };
                try {
                    const int code = c.run(ctx);
                    // Flushed before the signal check, so that the command's output is out on
                    // either return. The code for a signal is 128 plus its number: 130 for SIGINT,
                    // which is 2.
                    out.flush();
                    // A signal kept while the work could not stop ends the program now.
                    if (const int sinal = Interrupcao::sinalRecebido())
                        return 128 + sinal;
                    return code;
                } catch (const UsageError &) {
                    // Passed on to the outer handler, so a wrong option of a command ends with the
                    // same message and code as a wrong common option.
                    throw;
                } catch (const InterrompidoError &e) {
                    // Stopped by a signal once what it had left half-done was undone.
                    out.flush();
                    // Ends the progress line first, so that the message starts on its own line.
                    progresso.conclui();
                    err << e.message() << '\n';
                    err.flush();
                    return e.codigoSaida();
                } catch (const std::exception &e) {
                    // Output already produced goes out before the error is reported, which keeps
                    // the two in order on a terminal.
                    out.flush();
                    progresso.conclui();
                    reportError(e);
                    return Erro;
                }
            }
        }
        // Reached only when no row matched, since a command that was found returns or throws
        // above.
        throw UsageError(QStringLiteral("comando desconhecido: %1").arg(name));
    } catch (const UsageError &e) {
        out.flush();
        progresso.conclui();
        err << "vardel-cli: " << e.message << "\nUse vardel-cli --help.\n";
        err.flush();
        return Uso;
    }
}

void reportError(const std::exception &e)
{
    // A reporter that is set replaces AppException altogether; the two are not both called.
    if (g_reporter) {
        g_reporter(e);
        return;
    }
    AppException(e);
}

void setErrorReporter(std::function<void(const std::exception &)> reporter)
{
    // Replaces the earlier reporter; an empty function brings AppException back.
    g_reporter = std::move(reporter);
}

} // namespace vardel::cli
