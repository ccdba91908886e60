// Which command lines start a GUI application: those whose command lays out a report or
// paints; help, the version, usage errors and the commands that only read and write text
// start a core application.
#include "app/cli/Cli.h"

#include <gtest/gtest.h>

using namespace vardel;

TEST(CliDesenho, SoOsComandosQueDesenhamPedemAplicacaoGrafica)
{
    struct Caso {
        QStringList args;
        bool desenha;
    };
    const Caso casos[] = {
        { {}, false },
        { { "--help" }, false },
        { { "sisocp", "--help" }, false },
        { { "--version" }, false },
        { { "desconhecido" }, false },
        { { "--instalacao" }, false },
        { { "diagnostico" }, false },
        { { "--instalacao", "/opt/lumet", "--sim", "diagnostico" }, false },
        { { "--instalacao", "sisocp", "diagnostico" }, false },
        { { "sisadi", "--saida", "a.pdf" }, false },
        { { "caminho", "B" }, false },
        { { "empenho-erro", "--linha", "3" }, false },
        { { "cifra" }, false },
        { { "fluxo", "entrar", "--usuario", "x" }, false },
        { { "arquivos", "listar", "--cadastro", "1" }, false },
        { { "quebras", "--semestre", "1" }, false },
        { { "quebras", "--pdf" }, false },
        { { "quebras", "--semestre", "1", "--pdf", "q.pdf" }, true },
        { { "quebras", "--pdf=q.pdf", "--semestre", "2" }, true },
        { { "--instalacao", "/opt/lumet", "quebras", "--pdf", "q.pdf" }, true },
        { { "sisocp", "--semestre", "1" }, true },
        { { "anexo1", "--mes", "1" }, true },
        { { "criar-base-demo", "/tmp/demo" }, true },
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(cli::precisaDesenhar(k.args), k.desenha);
    }
}

// Every command of the table says what it draws; those that never draw are the ones whose
// work is text only.
TEST(CliDesenho, CadaComandoDizOQueDesenha)
{
    QStringList nunca;
    for (const cli::Command &c : cli::commands())
        if (c.desenho == cli::Desenho::Nunca)
            nunca << QString::fromLatin1(c.name);
    nunca.sort();
    EXPECT_EQ(nunca.join(QLatin1Char(' ')),
        QStringLiteral("arquivos caminho cifra diagnostico empenho-erro fluxo sisadi"));
}
