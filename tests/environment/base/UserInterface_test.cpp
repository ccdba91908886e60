#include "environment/base/UserInterface.h"

#include <gtest/gtest.h>

using vardel::maskUrlKeys;

TEST(UserInterface, MascaraOValorDeCadaChaveNoEndereco)
{
    const struct {
        const char *endereco;
        const char *mostrado;
    } casos[] = {
        { "https://fluxo.test//credentials/login?sys=ZOV&key=SEGREDO&continueTo=%2Fadmin",
            "https://fluxo.test//credentials/login?sys=ZOV&key=***&continueTo=%2Fadmin" },
        { "https://fluxo.test/login?key=abc", "https://fluxo.test/login?key=***" },
        { "https://fluxo.test/login?KEY=abc#x", "https://fluxo.test/login?KEY=***#x" },
        { "https://fluxo.test/login?monkey=abc", "https://fluxo.test/login?monkey=abc" },
        { "https://fluxo.test/semchave", "https://fluxo.test/semchave" },
    };
    for (const auto &c : casos)
        EXPECT_EQ(maskUrlKeys(QString::fromUtf8(c.endereco)), QString::fromUtf8(c.mostrado)) << c.endereco;
}

TEST(UserInterface, OConsoleAnunciaOEnderecoSemAChave)
{
    QString saida;
    QTextStream fluxo(&saida);
    vardel::ConsoleUserInterface console(&fluxo);
    EXPECT_TRUE(console.openUrl(QStringLiteral("https://fluxo.test/credentials/login?sys=ZOV&key=SEGREDO")));
    EXPECT_FALSE(saida.contains(QStringLiteral("SEGREDO")));
    EXPECT_TRUE(saida.contains(QStringLiteral("key=***")));
    EXPECT_FALSE(console.openFiles(QStringLiteral("Abrir"), QString()).has_value());
}
