// vardel-cli cifra: the text from the first line of standard input, the key from the settings.
// Expected forms worked out by hand in tests/components/ECripto_test.cpp (key "ABCD":
// "abc" -> binary 32 39 38, hex "202726").

#include "ExecutaCli.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// Feeds the cifra command a text through a replaced standard input and checks the printed form,
// the exit code and the messages. cifra() loads the text into entrada, which stream reads, and
// runs the command on an installation folder whose Lumet.ini was written by escreveIni(). The key
// may also come from an environment variable, so SetUp clears it and TearDown clears it again.
class ComandoCifraTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString entrada;
    // Reads from entrada by pointer, so entrada must be declared first.
    QTextStream stream { &entrada };

    void SetUp() override
    {
        qunsetenv("VARDEL_CHAVE_CIFRA");
        cli::definirEntradaPadrao(&stream);
    }
    void TearDown() override
    {
        qunsetenv("VARDEL_CHAVE_CIFRA");
        // The stream dies with the fixture, so the command must not keep pointing at it.
        cli::definirEntradaPadrao(nullptr);
    }
    // WriteOnly truncates, so a second call replaces the earlier settings. Each key must bring its
    // own line ending.
    void escreveIni(const QByteArray &chaves)
    {
        QFile f(dir.filePath("Lumet.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[LUMET]\r\nAno=2025\r\n" + chaves);
    }
    teste::Saida cifra(const QString &texto, const QStringList &opcoes = {})
    {
        entrada = texto;
        // An earlier run leaves the stream further on, so it is rewound for the new text.
        stream.seek(0);
        return teste::roda(QStringList { "--instalacao", dir.path(), "cifra" } + opcoes);
    }
};

TEST_F(ComandoCifraTest, FormasHexadecimalEBinariaDaPrimeiraLinha)
{
    escreveIni("Chave_Cifra=ABCD\r\n");
    // The two forms show the same values: 32 39 38 in decimal is 20 27 26 in hexadecimal. An empty
    // first line is valid and prints an empty line.
    struct Caso {
        QString entrada;
        QStringList opcoes;
        QString saida;
    } casos[] = {
        { "abc\nsegunda linha\n", {}, "202726\n" },
        { "abc\r\n", {}, "202726\n" },
        { "abc", { "--bin" }, "32 39 38\n" },
        { "abcde\n", { "--bin" }, "38 33 36 39 38\n" },
        { "\n", {}, "\n" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.entrada.toStdString());
        const teste::Saida s = cifra(c.entrada, c.opcoes);
        EXPECT_EQ(s.codigo, cli::Sucesso) << s.err.toStdString();
        EXPECT_EQ(s.out, c.saida);
        EXPECT_TRUE(s.err.isEmpty());
    }
}

TEST_F(ComandoCifraTest, AVariavelDeAmbienteVenceOArquivo)
{
    escreveIni("Chave_Cifra=ABCD\r\n");
    qputenv("VARDEL_CHAVE_CIFRA", "Z");
    const teste::Saida s = cifra("A1\n");
    EXPECT_EQ(s.out, QStringLiteral("6A1D\n"));
}

TEST_F(ComandoCifraTest, SemChaveOuSemTextoOuComArgumento)
{
    escreveIni("");
    teste::Saida s = cifra("senha\n");
    EXPECT_EQ(s.codigo, cli::Erro);
    EXPECT_TRUE(s.out.isEmpty());
    ASSERT_EQ(s.erros.size(), 1);
    EXPECT_TRUE(s.erros.first().contains(QStringLiteral("Chave_Cifra")));
    // The message must not repeat the text that was to be ciphered.
    EXPECT_FALSE(s.erros.first().contains(QStringLiteral("senha")));

    escreveIni("Chave_Cifra=ABCD\r\n");
    // No line at all is wrong usage, unlike the empty line accepted above.
    s = cifra("");
    EXPECT_EQ(s.codigo, cli::Uso);
    EXPECT_TRUE(s.out.isEmpty());

    s = cifra("abc\n", { "abc" });
    EXPECT_EQ(s.codigo, cli::Uso);
    EXPECT_TRUE(s.out.isEmpty());
    EXPECT_TRUE(s.err.contains(QStringLiteral("entrada padrão")));
}

} // namespace
