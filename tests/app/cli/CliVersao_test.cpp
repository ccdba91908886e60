// vardel-cli --version: the project's version (the one of the package and the window caption).
#include "ExecutaCli.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vardel;

TEST(CliVersao, MostraAVersaoDoProjetoEAAjudaCitaAOpcao)
{
    const teste::Saida versao = teste::roda({ QStringLiteral("--version") });
    EXPECT_EQ(versao.codigo, cli::Sucesso);
    EXPECT_EQ(versao.out, QStringLiteral("vardel-cli " VARDEL_VERSAO "\n"));
    EXPECT_TRUE(versao.err.isEmpty());
    EXPECT_TRUE(QStringLiteral(VARDEL_VERSAO)
                    .contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))));

    // Before or after a command, --version wins like --help; the command does not run.
    const teste::Saida antes = teste::roda({ QStringLiteral("--version"), QStringLiteral("sisocp") });
    EXPECT_EQ(antes.codigo, cli::Sucesso);
    EXPECT_EQ(antes.out, versao.out);

    const teste::Saida ajuda = teste::roda({ QStringLiteral("--help") });
    EXPECT_TRUE(ajuda.out.contains(QStringLiteral("--version")));
}
