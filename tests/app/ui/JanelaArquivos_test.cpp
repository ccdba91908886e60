// "vardel --arquivos": its arguments are checked before anything is contacted.
#include "app/ui/JanelaArquivos.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

using namespace vardel;

TEST(JanelaArquivosSozinha, ArgumentosFaltandoRepetidosOuInvalidosSaoRecusadosComAMensagemDeUso)
{
    const struct {
        QStringList argumentos;
        const char *mensagem;
    } casos[] = {
        { { "vardel", "--arquivos", "--cadastro", "7" }, "Informe o endereço da API do serviço (--api)." },
        { { "vardel", "--arquivos", "--api", "http://127.0.0.1:9/" },
            "Informe o número do cadastro (--cadastro)." },
        { { "vardel", "--arquivos", "--api", "http://127.0.0.1:9/", "--cadastro", "sete" },
            "Informe o número do cadastro (--cadastro)." },
        { { "vardel", "--arquivos", "--api", "--cadastro", "7" }, "Informe o valor da opção --api." },
        { { "vardel", "--arquivos", "--api", "http://a/", "--api", "http://b/", "--cadastro", "7" },
            "A opção --api foi informada mais de uma vez." },
        { { "vardel", "--arquivos", "--api", "http://127.0.0.1:9/", "--cadastro", "7", "--pasta", "x" },
            "O número da pasta (--pasta) não é válido." },
    };
    for (const auto &caso : casos) {
        ScopedScriptedInterface ui;
        EXPECT_EQ(AbreJanelaArquivos(caso.argumentos), 2) << caso.mensagem;
        ASSERT_EQ(ui.messages.size(), 1) << caso.mensagem;
        EXPECT_TRUE(ui.messages[0].text.startsWith(QString::fromUtf8(caso.mensagem)))
            << ui.lastText().toStdString();
        EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String("vardel --arquivos --api URL --cadastro N")));
    }
}
