// vardel-cli fluxo conectar on the demo installation against the fake workflow service.
#include "PonteTeste.h"

#include "app/cli/ExecutaCli.h"

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Runs the command with its own standard input and without a password inherited from the
// environment, so a test decides where the password comes from.
class ComandoConectar : public TestePonte
{
protected:
    QString entrada;
    // The stream reads from entrada through a pointer, so entrada has to be declared first.
    QTextStream stream { &entrada };

    void SetUp() override
    {
        TestePonte::SetUp();
        qunsetenv("VARDEL_FLUXO_SENHA");
        cli::definirEntradaPadrao(&stream);
    }
    void TearDown() override
    {
        // The command's input points at a member of this fixture and must be reset before the
        // fixture is destroyed.
        cli::definirEntradaPadrao(nullptr);
        qunsetenv("VARDEL_FLUXO_SENHA");
        TestePonte::TearDown();
    }
    Saida conectar(const QString &usuario, const QString &linhaEntrada = {})
    {
        entrada = linhaEntrada;
        // Rewinding lets a second run in the same test read its new text from the start.
        stream.seek(0);
        // The configuration is a singleton that outlives a run; resetting it makes the next run
        // start like a new process.
        TWendraConfig::GetInstance().restaurarPadroes();
        Saida s = roda({ "--instalacao", demoPonte().pasta, "fluxo", "conectar", "--usuario", usuario });
        for (const QString &t : { s.out, s.err, s.erros.join('\n') })
            semSegredos(t);
        return s;
    }
};

} // namespace

TEST_F(ComandoConectar, IntegracaoDesligada)
{
    qputenv("VARDEL_FLUXO_SENHA", kSenhaFluxoDemo);
    const Saida s = conectar(kLoginFluxoDemo);
    EXPECT_EQ(s.codigo, 0) << s.erros.join('\n').toStdString();
    EXPECT_EQ(s.out, "integracao=N\n");
    // Even with a valid password at hand, a disabled integration ends with code 0 before any
    // request is sent.
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}

TEST_F(ComandoConectar, EntraCriaOBucketEReutilizaNaSegunda)
{
    ligaIntegracao();
    // The password from the first line of standard input.
    const Saida s = conectar(kLoginFluxoDemo, QString::fromLatin1(kSenhaFluxoDemo) + "\nresto\n");
    ASSERT_EQ(s.codigo, 0) << s.out.toStdString() << s.erros.join('\n').toStdString();
    // The printed ids are compared with those saved in the database, so the output cannot differ
    // from what later commands will read.
    const QString cad = consulta("select VALOR from INTEGRACAO where CAMPO = 'CANCEL_ID_ANEXOS'");
    const QString pasta = consulta("select VALOR from INTEGRACAO where CAMPO = 'CANCEL_ID_FX_PASTA'");
    EXPECT_EQ(s.out,
        "integracao=S\nlogin=efetuado\ncadastro_cancelamento=" + cad + "\npasta_cancelamento=" + pasta
            + "\n");
    EXPECT_EQ(fluxo.cadastrosCriados(), 1);

    qputenv("VARDEL_FLUXO_SENHA", kSenhaFluxoDemo);
    // The login in lower case must work too, and the count staying at 1 shows that the saved
    // register was reused.
    const Saida segunda = conectar(QString::fromLatin1(kLoginFluxoDemo).toLower());
    EXPECT_EQ(segunda.codigo, 0);
    EXPECT_EQ(segunda.out, s.out);
    EXPECT_EQ(fluxo.cadastrosCriados(), 1);
}

TEST_F(ComandoConectar, LoginQueFalhaSaiComUm)
{
    ligaIntegracao();
    qputenv("VARDEL_FLUXO_SENHA", "errada");
    const Saida s = conectar(kLoginFluxoDemo);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.out.startsWith("integracao=S\nlogin=falhou: ")) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QString::fromUtf8("Usuário ou senha inválidos"))) << s.out.toStdString();
    EXPECT_FALSE(s.out.contains("cadastro_cancelamento"));

    qunsetenv("VARDEL_FLUXO_SENHA");
    // An empty first line counts as no password given.
    const Saida vazia = conectar(kLoginFluxoDemo, "\n");
    EXPECT_EQ(vazia.codigo, 1);
    EXPECT_TRUE(vazia.out.contains(QString::fromUtf8("login=falhou: Senha não informada")))
        << vazia.out.toStdString();

    // roda is called directly because conectar adds --usuario. A missing argument gives 2, a
    // failed login 1.
    const Saida semUsuario = roda({ "--instalacao", demoPonte().pasta, "fluxo", "conectar" });
    EXPECT_EQ(semUsuario.codigo, 2);
}

TEST_F(ComandoConectar, LoginComArrobaDizPorQueNaoEntrou)
{
    ligaIntegracao();
    qputenv("VARDEL_FLUXO_SENHA", kSenhaFluxoDemo);
    const Saida s = conectar(QStringLiteral("@") + QString::fromLatin1(kLoginFluxoDemo));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out,
        QString::fromUtf8(
            "integracao=S\nlogin=falhou: usuários iniciados por \"@\" não entram no Wendra pela ponte; "
            "informe o login do LUMET sem \"@\".\n"));
    // The refusal happens locally, before the service is contacted.
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}
