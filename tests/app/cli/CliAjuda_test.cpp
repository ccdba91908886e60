// vardel-cli --help and COMANDO --help: lines that fit an 80-column terminal, every command
// of the table, each command's own options, and no internal names.
#include "ExecutaCli.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// Checks the help texts by running the command line in-process and reading what it prints. The
// command table drives two of the tests, so a new command is covered as soon as it is listed
// there, while the expected fragments of the third are written out by hand. Help texts pass
// through this function, which checks width, trailing spaces and internal names; its second
// argument says in a failure which help was at fault.
void confereLinhas(const QString &texto, const std::string &onde)
{
    for (const QString &linha : texto.split(QLatin1Char('\n'))) {
        // size() counts UTF-16 units and not bytes, so an accented letter stored as one unit
        // counts as one column.
        EXPECT_LE(linha.size(), 80) << onde << ": " << linha.toStdString();
        EXPECT_FALSE(linha.endsWith(QLatin1Char(' '))) << onde << ": " << linha.toStdString();
    }
    // Names of the code are not the user's business.
    for (const char *interno : { "RetornaCaminho", "ExisteBaseDados", "TDM", "SpeedButton", "BtnImprimir" })
        EXPECT_FALSE(texto.contains(QLatin1String(interno))) << onde << ": " << interno;
}

} // namespace

TEST(CliAjuda, AjudaGeralListaOsComandosEmOitentaColunas)
{
    const teste::Saida s = teste::roda({ QStringLiteral("--help") });
    EXPECT_EQ(s.codigo, cli::Sucesso);
    EXPECT_TRUE(s.err.isEmpty());
    confereLinhas(s.out, "--help");
    // The pattern wants the name at the start of a line after two spaces, then at least one space
    // and some text, so a command listed without a description on its line fails. The name is
    // escaped because it goes into a regular expression.
    for (const cli::Command &c : cli::commands())
        EXPECT_TRUE(s.out.contains(QRegularExpression(
            QStringLiteral("\\n  %1 +\\S").arg(QRegularExpression::escape(QLatin1String(c.name))))))
            << c.name;
    EXPECT_TRUE(s.out.contains(QStringLiteral("vardel-cli COMANDO --help")));

    // Without a command the same help goes to standard error, and the exit says wrong usage.
    const teste::Saida semComando = teste::roda({});
    EXPECT_EQ(semComando.codigo, cli::Uso);
    // The text must be identical to that of --help; only the stream and the exit code differ.
    EXPECT_EQ(semComando.err, s.out);
}

TEST(CliAjuda, CadaComandoTemAjudaPropria)
{
    for (const cli::Command &c : cli::commands()) {
        const QString nome = QString::fromUtf8(c.name);
        const teste::Saida depois = teste::roda({ nome, QStringLiteral("--help") });
        EXPECT_EQ(depois.codigo, cli::Sucesso) << c.name;
        EXPECT_TRUE(depois.out.startsWith(QStringLiteral("Uso: vardel-cli ") + nome))
            << depois.out.toStdString();
        EXPECT_TRUE(depois.err.isEmpty()) << c.name;
        confereLinhas(depois.out, c.name);
        // the options may come before the command too
        EXPECT_EQ(teste::roda({ QStringLiteral("--help"), nome }).out, depois.out) << c.name;
        // every option named in the usage is explained below it
        const QString opcoes = depois.out.section(QStringLiteral("Argumentos e opções:"), 1);
        // Collects the long options from the usage line: "--saida ARQUIVO" gives "--saida".
        QRegularExpressionMatchIterator it
            = QRegularExpression(QStringLiteral("--[a-z-]+")).globalMatch(QString::fromUtf8(c.usage));
        while (it.hasNext()) {
            const QString opcao = it.next().captured();
            // The option must stand on a line indented by two spaces, possibly after other text.
            // The closing \b keeps --ano from being satisfied by a longer word such as --anos.
            EXPECT_TRUE(opcoes.contains(
                QRegularExpression(QStringLiteral("(^|\\n)  \\S*.*") + opcao + QStringLiteral("\\b"))))
                << c.name << ' ' << opcao.toStdString();
        }
    }
}

TEST(CliAjuda, AjudaDoComandoMostraSuasOpcoes)
{
    struct Caso {
        const char *comando;
        std::vector<const char *> trechos;
    };
    // Fragments that must appear word for word, with the placeholder of each value, so renaming an
    // option or its placeholder means changing this table too.
    const Caso casos[] = {
        { "sisocp",
            { "--semestre 1|2", "--acima VALOR", "80000,00", "--saida ARQUIVO", "--pdf ARQUIVO",
                "--criar-pasta" } },
        { "sisadi", { "--saida ARQUIVO", "--elaborador NOME", "--responsavel NOME" } },
        { "anexo1", { "--mes 1..12", "--planilha ARQUIVO", "--salvar-como ARQUIVO", "--acumulativa" } },
        { "criar-base-demo", { "PASTA", "--ano AAAA", "--empenhos N", "--substituir" } },
        { "empenho-erro", { "--linha N", "--arquivo ARQUIVO" } },
        { "cifra", { "--bin" } },
        { "fluxo",
            { "entrar --usuario LOGIN", "nao-lidos", "documento DOCUMENTO", "enviar --pasta ID",
                "baixar --arquivo ID", "conectar --usuario LOGIN", "VARDEL_FLUXO_SENHA" } },
        { "arquivos",
            { "listar --cadastro N", "enviar --pasta ID", "--comprimir",
                "baixar --arquivo ID --destino PASTA" } },
        { "caminho", { "CODIGO", "TB" } },
    };
    for (const Caso &c : casos) {
        const teste::Saida s = teste::roda({ QString::fromUtf8(c.comando), QStringLiteral("--help") });
        for (const char *t : c.trechos)
            EXPECT_TRUE(s.out.contains(QString::fromUtf8(t))) << c.comando << ": " << t << "\n"
                                                              << s.out.toStdString();
    }
    // The command does not run: no installation is looked for.
    const teste::Saida s = teste::roda({ QStringLiteral("--instalacao"), QStringLiteral("/nao/existe"),
        QStringLiteral("sisadi"), QStringLiteral("--help") });
    EXPECT_EQ(s.codigo, cli::Sucesso);
    EXPECT_TRUE(s.err.isEmpty());
}

// Asking for help does not excuse an unknown name: the exit is wrong usage, and the message goes
// to standard error.
TEST(CliAjuda, AjudaDeUmComandoDesconhecidoEUsoIncorreto)
{
    const teste::Saida s = teste::roda({ QStringLiteral("nada"), QStringLiteral("--help") });
    EXPECT_EQ(s.codigo, cli::Uso);
    EXPECT_TRUE(s.out.isEmpty());
    EXPECT_TRUE(s.err.contains(QStringLiteral("comando desconhecido: nada")));
}
