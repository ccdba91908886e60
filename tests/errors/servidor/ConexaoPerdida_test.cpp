// The loopback Firebird server goes away in the middle of a session: a statement of the
// data module ends in the lost-connection message, and once the server is back the handler
// reopens the data module's connection.
//
// The test stops and starts the tests' own server (scripts/firebird-server.sh), so it runs
// only when asked for: VARDEL_FB_SERVIDOR_OBRIGATORIO=1 (the full test run) or
// VARDEL_TESTE_PARA_SERVIDOR=1; the test program is registered to run alone.
#include "app/demo/Esquema.h"
#include "environment/base/Errors.h"
#include "environment/modulodados/EstadoModuloDados.h"
#include "environment/modulodados/TDM.h"
#include "errors/AppException.h"
#include "errors/TraducaoErro.h"
#include "support/Instalacao.h"
#include "support/ScriptedUserInterface.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

bool pedido()
{
    return qEnvironmentVariable("VARDEL_FB_SERVIDOR_OBRIGATORIO") == QLatin1String("1")
        || qEnvironmentVariable("VARDEL_TESTE_PARA_SERVIDOR") == QLatin1String("1");
}

QString servidor()
{
    return qEnvironmentVariable("VARDEL_FB_SERVIDOR");
}

// Runs scripts/firebird-server.sh with the argument; true when it ended with 0.
bool scriptServidor(const QString &acao)
{
    const QString fonte = QStringLiteral(VARDEL_TEST_SOURCE_DIR);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("bash"), { fonte + QStringLiteral("/scripts/firebird-server.sh"), acao });
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Starts the server again whatever happens in the test.
struct ServidorDeVolta {
    ~ServidorDeVolta() { scriptServidor(QStringLiteral("start")); }
};

} // namespace

TEST(ConexaoPerdida, ServerStoppedMidSessionThenBack)
{
    if (!pedido())
        GTEST_SKIP() << "stops the machine's Firebird server: set VARDEL_TESTE_PARA_SERVIDOR=1";
    if (servidor().isEmpty())
        FAIL() << "VARDEL_FB_SERVIDOR is not set";

    teste::Instalacao inst;
    for (const QString &pasta :
        { inst.raiz.path(), inst.raiz.filePath("bases"), inst.bases + "ARQ" + inst.ano })
        QFile::setPermissions(pasta, QFileDevice::Permissions(0x7777));
    teste::Chaves chaves = inst.chavesPadrao();
    chaves << qMakePair(QStringLiteral("Servidor"), servidor());
    inst.escreveIni(chaves);

    const QString local = servidor() + ":" + inst.caminhoAnual();
    ConnectionParams p;
    p.password = senhaBaseDados();
    p.database = local;
    p.charset = QStringLiteral("WIN1252");
    criaBaseComScript(local, scriptBaseAnual(), p);
    {
        Connection c(p);
        c.execute("insert into VERSAO (NROSCRIPT) values (15343)");
        c.execute(
            "insert into CADCLI (CLNT1, MEXER, ORDCRE) values (?, '2025', 'N')", { u("Câmara Municipal") });
    }

    ScopedScriptedInterface ui;
    TDM dm;
    const RegistroConexaoDM registro(&dm.reconexao());
    ASSERT_EQ(dm.Conexao.params().database, local);
    ASSERT_EQ(dm.CadCli->CLNT1(), u("Câmara Municipal"));

    ServidorDeVolta volta;
    ASSERT_TRUE(scriptServidor(QStringLiteral("stop")));

    // A statement on the connection whose server went away.
    std::string erro;
    try {
        dm.CadCli->GetCampo(QStringLiteral("CLNT1"));
        FAIL() << "the statement ran without a server";
    } catch (const FirebirdError &e) {
        erro = e.what();
        std::cerr << "[ lost connection: GDS " << e.gdsCode() << " ] " << erro << '\n';
        const TraducaoErro t = TraduzErro(e);
        EXPECT_EQ(t.reconexao, Reconexao::Tag1e33);
        EXPECT_EQ(t.texto, u("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + e.message());

        // The handler: the message, then the reopening, which fails while the server is away
        // and is shown as one more message; the program goes on.
        AppException(e);
        ASSERT_EQ(ui.messages.size(), 2);
        EXPECT_EQ(ui.messages[0].text, u("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + e.message());
        EXPECT_EQ(ui.messages[0].caption, u("Atenção"));
        EXPECT_TRUE(ui.messages[1].text.startsWith(u("FALHA DE CONEXÃO. TENTE NOVAMENTE!!")))
            << ui.messages[1].text.toStdString();
        EXPECT_FALSE(ui.terminate);
        EXPECT_FALSE(dm.Conexao.isOpen());
        EXPECT_EQ(dm.Conexao.tag(), kTagReconexao);

        // The server is back: the next lost-connection message reopens the connection.
        ASSERT_TRUE(scriptServidor(QStringLiteral("start")));
        ui.messages.clear();
        AppException(e);
        EXPECT_EQ(ui.messages.size(), 1);
        EXPECT_TRUE(dm.Conexao.isOpen());
        EXPECT_TRUE(dm.qrCliente.isOpen());
        EXPECT_EQ(dm.CadCli->GetCampo(QStringLiteral("CLNT1")), u("Câmara Municipal"));
    }
}
