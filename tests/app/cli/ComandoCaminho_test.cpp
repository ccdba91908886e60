/*
 * Runs the "caminho" command in-process through cli::run and checks its exit code, standard output
 * and error text. A test first writes a temporary Lumet.ini with the year it needs, then calls
 * roda, which puts --instalacao and that folder ahead of the command's own arguments and collects
 * both streams into a Saida. TearDown clears the program directory so that one test's folder is
 * not carried into the next.
 */
#include "app/cli/Cli.h"
#include "environment/instalacao/Caminhos.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

struct Saida {
    int codigo = -1;
    QString out;
    QString err; // usage errors and the messages shown to the user ("<caption>: <text>")
};

class ComandoCaminhoTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;

    void TearDown() override { definirDiretorioPrograma({}); }

    void gravaLumet(const QByteArray &ano) const
    {
        QFile f(tmp.path() + QStringLiteral("/Lumet.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[LUMET]\r\nAno=" + ano
            + "\r\nServidor=srv/3055\r\nCaminho_Base_Dados=C:\\LUMET_8\\\r\n"
              "Diretorio_Servidor=L:\\LUMET_8\\\r\n");
    }

    Saida roda(const QStringList &args) const
    {
        Saida s;
        QTextStream out(&s.out);
        QTextStream err(&s.err);
        s.codigo = cli::run(QStringList { QStringLiteral("--instalacao"), tmp.path() } + args, out, err);
        out.flush();
        err.flush();
        return s;
    }
};

TEST_F(ComandoCaminhoTest, MostraUmaLocalizacaoPorLinha)
{
    gravaLumet("2025");
    const Saida s = roda({ QStringLiteral("caminho"), QStringLiteral("B"), QStringLiteral("BA"),
        QStringLiteral("TB"), QStringLiteral("D") });
    EXPECT_EQ(s.codigo, cli::Sucesso);
    // With Ano=2025, "B" gives ARQ2025 and "BA" the year before, ARQ2024, while "TB" has no year.
    // These three carry the server prefix; "D" is built on Diretorio_Servidor and has none.
    EXPECT_EQ(s.out,
        QStringLiteral("srv/3055:C:\\LUMET_8\\ARQ2025\\\n"
                       "srv/3055:C:\\LUMET_8\\ARQ2024\\\n"
                       "srv/3055:C:\\LUMET_8\\TABDEF\\\n"
                       "L:\\LUMET_8\\ARQ2025\\\n"));
    EXPECT_TRUE(s.err.isEmpty());
    EXPECT_TRUE(s.err.isEmpty());
}

TEST_F(ComandoCaminhoTest, SemCodigosEUsoIncorreto)
{
    gravaLumet("2025");
    const Saida s = roda({ QStringLiteral("caminho") });
    EXPECT_EQ(s.codigo, cli::Uso);
    EXPECT_TRUE(s.out.isEmpty());
    EXPECT_TRUE(s.err.contains(QStringLiteral("código")));
}

TEST_F(ComandoCaminhoTest, AnoQueNaoENumeroParaNoErro)
{
    gravaLumet("20x5");
    // "D" only copies the year; "BA" computes with it and stops the command.
    const Saida s
        = roda({ QStringLiteral("caminho"), QStringLiteral("D"), QStringLiteral("BA"), QStringLiteral("B") });
    EXPECT_EQ(s.codigo, cli::Erro);
    // The line already written for "D" stays, and "B", which follows the failing code, adds
    // nothing.
    EXPECT_EQ(s.out, QStringLiteral("L:\\LUMET_8\\ARQ20x5\\\n"));
    EXPECT_TRUE(s.err.startsWith(QStringLiteral("Atenção: ")));
    EXPECT_TRUE(s.err.contains(QStringLiteral("'20x5' não é um número inteiro válido.")))
        << s.err.toStdString();
}

} // namespace
