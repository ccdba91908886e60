// The commitment error locator over SISADI files written by hand: the answers a user may
// type, blank lines, an empty file, a missing file and the file's code page.

#include "exports/LocalizaEmpenho.h"

#include "environment/base/Errors.h"
#include "support/ScriptedUserInterface.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// Line 1 the header; blank lines and leading blanks are skipped, not counted.
const QByteArray kArquivo
    = "PREFEITURA MUNICIPAL DE S\xC3O JO\xC3O,2024,Jo\xE3o,Resp,3,1500,00,15/01/2025,SisAdi\r\n"
      "10,10,339030,123456789-09,ANA,1500,00,01/01,20/01\r\n"
      "\r\n"
      "   \r\n"
      "  11,11,449091,98765432100,BRUNO,250,50,02/01,02/01\r\n"
      "\n"
      "N\xBA"
      "13,13,339030,1,X,1,00,29/02,29/02\r\n"
      "SEMVIRGULA\r\n";

// One typed answer and what the tool must do with it. The name becomes part of the GoogleTest case
// name, so it must be unique and hold just letters, digits and underscores.
struct Caso {
    const char *nome;
    // No value stands for a cancelled prompt, and an empty string for a prompt accepted with
    // nothing typed. Both must end without a message.
    std::optional<QString> resposta;
    // Expected messages: text and icon; empty for none.
    std::vector<std::pair<const char *, MsgIcon>> mensagens;
    bool conversao = false; // the conversion error leaves the tool
};

class LocalizaTest : public ::testing::TestWithParam<Caso>
{
protected:
    // Writes a fresh copy of the file for every case. The QFile goes out of scope at the end of
    // this method, which flushes and closes it before the test body reads the path.
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("SisAdi_LUMET.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kArquivo);
    }
    QTemporaryDir dir;
    QString path;
};

const MsgIcon I = MsgIcon::Information;
const MsgIcon E = MsgIcon::Error;

} // namespace

TEST_P(LocalizaTest, Resposta)
{
    const Caso &c = GetParam();
    ScopedScriptedInterface ui;
    ui.inputAnswers = { c.resposta };
    // In the conversion cases the error message is shown first and the exception then leaves the
    // tool, so the message checks below apply to both branches.
    if (c.conversao)
        EXPECT_THROW(SpeedButton9Click(path), ConversionError);
    else
        EXPECT_NO_THROW(SpeedButton9Click(path));
    ASSERT_EQ(ui.dialogs, QStringList { "input:Informe a linha do erro: " });
    // Must stop the test on a mismatch, because the loop indexes the messages by the expected
    // count.
    ASSERT_EQ(size_t(ui.messages.size()), c.mensagens.size());
    for (size_t i = 0; i < c.mensagens.size(); ++i) {
        EXPECT_EQ(ui.messages[int(i)].caption, "Atenção");
        EXPECT_EQ(ui.messages[int(i)].text, QString::fromUtf8(c.mensagens[i].first));
        EXPECT_EQ(ui.messages[int(i)].icon, c.mensagens[i].second);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, LocalizaTest,
    ::testing::Values(Caso { "linha2", QString("2"), { { "Verifique o Empenho Nº 10", I } } },
        Caso { "zeros_a_esquerda", QString("02"), { { "Verifique o Empenho Nº 10", I } } },
        // Only the exact text "1" is refused; 01 names the text before the header's first comma.
        Caso {
            "zero_um", QString("01"), { { "Verifique o Empenho Nº PREFEITURA MUNICIPAL DE SÃO JOÃO", I } } },
        Caso { "um", QString("1"), { { "Nº de Linha inválido! Deve ser maior que 1.", I } } },
        // Blank lines are not counted; blanks before a line are skipped.
        Caso { "depois_de_linhas_em_branco", QString("3"), { { "Verifique o Empenho Nº 11", I } } },
        // Windows-1252 text.
        Caso { "codigo_de_pagina", QString("4"), { { "Verifique o Empenho Nº Nº13", I } } },
        Caso { "sem_virgula", QString("5"), { { "Verifique o Empenho Nº SEMVIRGULA", I } } },
        Caso { "alem_do_fim", QString("6"), { { "Nº de Linha inválido para o arquivo especificado!", E } } },
        Caso { "zero", QString("0"), { { "Nº de Linha inválido para o arquivo especificado!", E } } },
        Caso { "negativo", QString("-2"), { { "Nº de Linha inválido para o arquivo especificado!", E } } },
        Caso { "espaco_antes", QString(" 2"), { { "Verifique o Empenho Nº 10", I } } },
        Caso { "vazia", QString(""), {} }, Caso { "cancelada", std::nullopt, {} },
        Caso {
            "letras", QString("abc"), { { "Nº de Linha inválido para o arquivo especificado!", E } }, true },
        Caso { "digitos_e_letras", QString("2a"),
            { { "Nº de Linha inválido para o arquivo especificado!", E } }, true },
        Caso { "espaco_depois", QString("2 "), { { "Nº de Linha inválido para o arquivo especificado!", E } },
            true },
        Caso { "decimal", QString("2,0"), { { "Nº de Linha inválido para o arquivo especificado!", E } },
            true }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(LocalizaArquivoTest, ArquivoInexistente)
{
    QTemporaryDir dir;
    ScopedScriptedInterface ui;
    // The missing file is reported before the user is asked for anything, hence the empty list of
    // dialogs.
    SpeedButton9Click(dir.filePath(QStringLiteral("nao_existe.txt")));
    EXPECT_TRUE(ui.dialogs.isEmpty());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, "Arquivo não existe !");
    EXPECT_EQ(ui.messages[0].caption, "Atenção");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
}

TEST(LocalizaArquivoTest, ArquivoVazioNuncaConverteAResposta)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vazio.txt"));
    // A file of zero bytes and one of nothing but blank lines must behave alike, since blank lines
    // do not count.
    for (const QByteArray &conteudo : { QByteArray(), QByteArray("\r\n \r\n\t\n") }) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        f.close();
        // With a line to compare against, "abc" would throw. Here no line is reached, so the text
        // is not converted and both answers give the same plain message.
        for (const char *resposta : { "2", "abc" }) {
            ScopedScriptedInterface ui;
            ui.inputAnswers = { QString::fromLatin1(resposta) };
            EXPECT_NO_THROW(SpeedButton9Click(path));
            ASSERT_EQ(ui.messages.size(), 1);
            EXPECT_EQ(ui.messages[0].text, "Nº de Linha inválido para o arquivo especificado!");
        }
    }
}

TEST(LocalizaArquivoTest, EmpenhoDaLinhaDiretamente)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("H,1\r\n25,25\r\n26,26"); // the last line without its line end
    f.close();
    // Calls the look-up without the dialogs: a found line gives the text before its first comma, a
    // number past the end gives no value, and text that is not a number throws.
    EXPECT_EQ(empenhoDaLinha(path, QStringLiteral("2")), std::optional<QString>(QStringLiteral("25")));
    EXPECT_EQ(empenhoDaLinha(path, QStringLiteral("3")), std::optional<QString>(QStringLiteral("26")));
    EXPECT_EQ(empenhoDaLinha(path, QStringLiteral("4")), std::nullopt);
    EXPECT_THROW(empenhoDaLinha(path, QStringLiteral("x")), ConversionError);
}
