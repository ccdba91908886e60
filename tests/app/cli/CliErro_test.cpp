// vardel-cli shows an error that ended a command as the error handler translates it.
#include "app/cli/Cli.h"
#include "environment/base/Errors.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

using namespace vardel;

// Passes two database exceptions to reportError() and reads the caption and text recorded by the
// scripted interface, which stands in for the real one while ui is in scope.
TEST(CliErro, mensagemTraduzida)
{
    ScopedScriptedInterface ui;
    cli::reportError(DatabaseError(QStringLiteral("Key violation")));
    cli::reportError(FirebirdError(
        QStringLiteral(
            "Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-CADX\n-At line 1, column 15"),
        335544569));
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(
        ui.messages[0].text, QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"));
    EXPECT_EQ(ui.messages[1].caption, QStringLiteral("ERRO DE ESTRUTURA"));
    // The table name is taken from the line after "Table unknown" in the error text, here CADX.
    EXPECT_TRUE(ui.messages[1].text.startsWith(QStringLiteral("A Tabela \"CADX\" não foi encontrada")));
}
