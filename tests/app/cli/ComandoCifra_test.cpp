// vardel-cli cifra: the text from the first line of standard input, the key from the settings.
// Expected forms worked out by hand in tests/components/TEvCriptografa_test.cpp (key "ABCD":
// "abc" -> binary 32 39 38, hex "202726").

#include "ExecutaCli.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vardel;

namespace
{

// One text stream over entrada serves the whole test: cifra swaps the string and rewinds the
// stream. entrada is declared before stream because the stream is built on its address and must be
// destroyed first.
class ComandoCifraTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString entrada;
    QTextStream stream { &entrada };

    void SetUp() override
    {
        // The variable wins over the ini file, so a value inherited from the caller's environment
        // would change the expected results.
        qunsetenv("VARDEL_CHAVE_CIFRA");
        cli::definirEntradaPadrao(&stream);
    }
    void TearDown() override
    {
        qunsetenv("VARDEL_CHAVE_CIFRA");
        // The command line code was given a pointer to a member of this fixture, so it is
        // withdrawn before the member is destroyed.
        cli::definirEntradaPadrao(nullptr);
    }
    void escreveIni(const QByteArray &chaves)
    {
        // WriteOnly truncates, so a second call in the same test replaces the earlier settings.
        QFile f(dir.filePath("Lumet.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[LUMET]\r\nAno=2025\r\n" + chaves);
    }
    teste::Saida cifra(const QString &texto, const QStringList &opcoes = {})
    {
        entrada = texto;
        // An earlier call leaves the stream past the line it read; without the rewind the next run
        // would not start at the new text.
        stream.seek(0);
        return teste::roda(QStringList { "--instalacao", dir.path(), "cifra" } + opcoes);
    }
};

TEST_F(ComandoCifraTest, FormasHexadecimalEBinariaDaPrimeiraLinha)
{
    escreveIni("Chave_Cifra=ABCD\r\n");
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
    // The two output forms show the same bytes: decimal 32 39 38 is hexadecimal 20 27 26. A lone
    // line break counts as an empty text and succeeds with an empty line.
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
    // The text to be encrypted must not leak into the error message.
    EXPECT_FALSE(s.erros.first().contains(QStringLiteral("senha")));

    escreveIni("Chave_Cifra=ABCD\r\n");
    // Input with no line at all is a usage error, unlike the empty line accepted above.
    s = cifra("");
    EXPECT_EQ(s.codigo, cli::Uso);
    EXPECT_TRUE(s.out.isEmpty());

    s = cifra("abc\n", { "abc" });
    EXPECT_EQ(s.codigo, cli::Uso);
    EXPECT_TRUE(s.out.isEmpty());
    EXPECT_TRUE(s.err.contains(QStringLiteral("entrada padrão")));
}

} // namespace

namespace
{

// Standard input as bytes, as a terminal or a pipe gives them.
class ComandoCifraBytes : public ComandoCifraTest
{
protected:
    QByteArray bytes;
    std::unique_ptr<QTextStream> streamBytes;

    teste::Saida cifraBytes(const QByteArray &entrada)
    {
        // The stream reads from the member, not from the parameter, so its data outlives this
        // call.
        bytes = entrada;
        streamBytes = std::make_unique<QTextStream>(&bytes, QIODevice::ReadOnly);
        cli::definirEntradaPadrao(streamBytes.get());
        const teste::Saida s = teste::roda(QStringList { "--instalacao", dir.path(), "cifra" });
        // Puts the text stream back so that cifra and cifraBytes can be mixed in one test.
        cli::definirEntradaPadrao(&stream);
        return s;
    }
};

} // namespace

TEST_F(ComandoCifraBytes, SoTextoUtf8Valido)
{
    escreveIni("Chave_Cifra=ABCD\r\n");
    const teste::Saida abc = cifraBytes("abc\nsegunda\n");
    EXPECT_EQ(abc.codigo, cli::Sucesso) << abc.err.toStdString();
    EXPECT_EQ(abc.out, "202726\n");
    // the same accented text typed as UTF-8 (with or without its mark) has the text's form
    const teste::Saida texto = cifra(QString::fromUtf8("ação\n"));
    // The mark is a separate literal because a hex escape takes in every hex digit that follows,
    // and the "a" would become part of it.
    for (const QByteArray &b : { QByteArray("a\xc3\xa7\xc3\xa3o\r\n"),
             QByteArray("\xef\xbb\xbf"
                        "a\xc3\xa7\xc3\xa3o\n") }) {
        const teste::Saida s = cifraBytes(b);
        EXPECT_EQ(s.codigo, cli::Sucesso);
        EXPECT_EQ(s.out, texto.out);
    }
    // The UTF-16 entry gives its length, 2 bytes of mark plus 4 characters of 2 bytes, because a
    // length taken from the literal would stop at the first zero byte.
    struct Caso {
        const char *nome;
        QByteArray entrada;
    } casos[] = {
        { "Latin-1", "a\xe7\xe3o\n" },
        { "UTF-16 com marca",
            QByteArray("\xff\xfe"
                       "a\0b\0c\0\n\0",
                10) },
        { "sequência longa demais", "\xc0\xaf\n" },
        { "metade de um par substituto", "\xed\xa0\x80\n" },
        { "sequência cortada no fim", "abc\xe2\x82" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const teste::Saida s = cifraBytes(c.entrada);
        EXPECT_EQ(s.codigo, cli::Erro);
        EXPECT_EQ(s.out, "") << "nothing on standard output";
        EXPECT_EQ(s.erros, QStringList { QString::fromUtf8("A entrada não é texto UTF-8 válido.") });
    }
}
