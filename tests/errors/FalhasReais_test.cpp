// Real faults of real databases end in the user's Portuguese message: statements that fail
// in the yearly database reach the handler and are shown translated; a lost connection is
// reopened through the data module.
#include "environment/base/Errors.h"
#include "environment/modulodados/TDM.h"
#include "errors/AppException.h"
#include "errors/TraducaoErro.h"
#include "support/Instalacao.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

using namespace vardel;

namespace
{

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

const QString kComoAtualizar = u("Atualize a estrutura dos arquivos!!!\rComo: \"Módulo Principal\"- Menu "
                                 "\"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r");

class FalhasReais : public ::testing::Test
{
protected:
    teste::Instalacao inst;
    ScopedScriptedInterface ui;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<RegistroConexaoDM> registro; // as the program wires the module

    void SetUp() override
    {
        inst.criaAnual();
        dm = std::make_unique<TDM>();
        registro = std::make_unique<RegistroConexaoDM>(&dm->reconexao());
        Connection &c = dm->Conexao;
        c.execute("create table PAI (ID integer not null primary key, NOME varchar(20))");
        c.execute("create table FILHO (ID integer not null primary key, "
                  "PAI integer references PAI (ID))");
        c.execute("insert into PAI values (1, 'um')");
        c.execute("insert into FILHO values (10, 1)");
    }
    void TearDown() override
    {
        registro.reset();
        dm.reset();
    }

    // Runs the statement on the data module's connection; the error it raises goes to the
    // handler, as it does when a command leaves it uncaught.
    void executa(const QString &sql)
    {
        try {
            Query q(dm->Conexao, sql);
            if (sql.startsWith("select", Qt::CaseInsensitive))
                q.open();
            else
                q.execute();
        } catch (const std::exception &e) {
            AppException(e);
            return;
        }
        ADD_FAILURE() << "no error: " << sql.toStdString();
    }
};

} // namespace

TEST_F(FalhasReais, StatementsThatFailEndInTheTranslatedMessage)
{
    struct Caso {
        const char *sql;
        const char *titulo;
        QString texto;
    };
    const QList<Caso> casos = {
        { "select * from CADX", "ERRO DE ESTRUTURA",
            u("A Tabela \"CADX\" não foi encontrada no banco de dados !! \r") + kComoAtualizar
                + u("Caso a atualização não resolver o problema, atualize a \"Definição das "
                    "tabelas\"-\"TABDEF\" pelo "
                    "atualizador automático ou pela internet no site. ") },
        { "update CADX set A = 1", "ERRO DE ESTRUTURA",
            u("A Tabela \"CADX\" não foi encontrada no banco de dados !! \r") + kComoAtualizar
                + u("Caso a atualização não resolver o problema, atualize a \"Definição das "
                    "tabelas\"-\"TABDEF\" pelo "
                    "atualizador automático ou pela internet no site. ") },
        { "select NOPE from CADCLI", "ERRO DE ESTRUTURA",
            u("O Campo \"NOPE\" não foi encontrado na tabela !! \r") + kComoAtualizar
                + u("Caso a atualização não resolver o problema, atualize a \"Definição das "
                    "tabelas\"-\"TABDEF\" através "
                    "do módulo \"atualizador automático via internet\" ou pelo site.") },
        { "insert into PAI values (1, 'de novo')", "Atenção",
            u("Chave Primária já existente. Regitro não pode ser duplicado") },
        { "delete from PAI where ID = 1", "Atenção",
            u("Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram "
              "excluídos") },
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.sql);
        ui.messages.clear();
        executa(QString::fromLatin1(k.sql));
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].caption, QString::fromUtf8(k.titulo));
        EXPECT_EQ(ui.messages[0].text, k.texto);
    }
    // None of them touched the data module's connection.
    EXPECT_TRUE(dm->Conexao.isOpen());
    EXPECT_EQ(dm->Conexao.tag(), 0);
}

TEST_F(FalhasReais, DataModuleOnADatabaseWithoutTheEntityTable)
{
    registro.reset();
    dm.reset();
    {
        Connection c(teste::Instalacao::parametros(inst.caminhoAnual()));
        c.execute("drop table CADCLI");
    }
    try {
        TDM semCadcli;
        FAIL() << "created without CADCLI";
    } catch (const std::exception &e) {
        AppException(e);
    }
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].caption, "ERRO DE ESTRUTURA");
    EXPECT_TRUE(
        ui.messages[0].text.startsWith(u("A Tabela \"CADCLI\" não foi encontrada no banco de dados !! ")))
        << ui.messages[0].text.toStdString();
    EXPECT_EQ(DM(), nullptr);
    EXPECT_EQ(conexaoDM(), nullptr);
}

TEST_F(FalhasReais, LostConnectionReopensTheDataModulesConnection)
{
    // What the handler does after a lost connection, on the real connection: the message,
    // then tag 1, close, tag 33 and open through the before-connect.
    const FirebirdError perdida(QStringLiteral("Unable to complete network request to host \"localhost\".\n"
                                               "-Error reading data from the connection."),
        335544721);
    EXPECT_EQ(conexaoDM() != nullptr, true);
    AppException(perdida);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, u("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + perdida.message());
    EXPECT_TRUE(dm->Conexao.isOpen());
    EXPECT_TRUE(dm->qrCliente.isOpen());
    EXPECT_EQ(dm->Conexao.tag(), 33);
    EXPECT_EQ(dm->CadCli->GetCampo("CLNT1"), u("Prefeitura Municipal de São João"));
    EXPECT_FALSE(ui.terminate);
    // The new attachment has the entity context again.
    Query q(dm->Conexao, "select rdb$get_context('USER_SESSION', '_DB') from rdb$database");
    q.open();
    EXPECT_EQ(q.field(0).toString(), "-1");
}

TEST_F(FalhasReais, AFailedReopeningIsShownAndTheProgramGoesOn)
{
    // The database file goes away while the program runs: tag 33 skips the probe, the
    // opening fails, and that failure is one more message.
    const QString caminho = inst.caminhoAnual();
    dm->Conexao.close();
    ASSERT_TRUE(QFile::rename(caminho, caminho + ".fora"));
    AppException(
        FirebirdError(QStringLiteral("Unable to complete network request to host \"srv\"."), 335544721));
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.messages[0].text.startsWith(u("FALHA DE CONEXÃO. TENTE NOVAMENTE!!")));
    EXPECT_TRUE(ui.messages[1].text.contains("LUMET2025.FDB")) << ui.messages[1].text.toStdString();
    EXPECT_FALSE(ui.terminate);
    EXPECT_FALSE(dm->Conexao.isOpen());

    // Once the file is back, the next lost-connection message reopens it.
    ASSERT_TRUE(QFile::rename(caminho + ".fora", caminho));
    ui.messages.clear();
    AppException(
        FirebirdError(QStringLiteral("Unable to complete network request to host \"srv\"."), 335544721));
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(dm->Conexao.isOpen());
}

TEST_F(FalhasReais, WithoutTheDataModuleNoReconnectionIsTried)
{
    registro.reset();
    dm.reset();
    EXPECT_EQ(conexaoDM(), nullptr);
    AppException(
        FirebirdError(QStringLiteral("Unable to complete network request to host \"srv\"."), 335544721));
    EXPECT_EQ(ui.messages.size(), 1);
}
