// The handler: message box through the user interface, then the reconnection.
#include "environment/base/Errors.h"
#include "environment/firebird/Connection.h"
#include "environment/instalacao/Caminhos.h"
#include "errors/AppException.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// The handler recognises a lost connection by its text, so the opening words of this message
// matter to the tests that expect a reconnection.
const QString kSemServidor = QStringLiteral(
    "Unable to complete network request to host \"localhost\".\n-Failed to establish a connection.");
const QString kFalha = QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!");

// Records what the handler does with the connection, and when relative to the messages.
class ConexaoFalsa : public ReconnectingConnection
{
public:
    explicit ConexaoFalsa(ScriptedUserInterface &ui)
        : m_ui(ui)
    {
    }
    // The step is recorded together with its value, so the tests can check the order of tag
    // changes relative to close and open as well as the final tag.
    void setTag(int tag) override
    {
        registra(QStringLiteral("tag %1").arg(tag));
        m_tag = tag;
    }
    int tag() const override { return m_tag; }
    // Recorded before throwing, so a close that fails still appears in the steps.
    void close() override
    {
        registra(QStringLiteral("close"));
        if (falhaAoFechar)
            throw VardelError(QStringLiteral("falha ao fechar"));
    }
    void open() override
    {
        registra(QStringLiteral("open"));
        // An empty function means that opening succeeds. The check is needed because calling an
        // empty std::function throws.
        if (falhaAoAbrir)
            falhaAoAbrir();
    }

    QStringList passos;
    // Number of messages already shown when the first step came; -1 while there has been none. A
    // value of 1 proves that the user saw the message before the connection was touched.
    qsizetype mensagensAntesDoPrimeiroPasso = -1;
    bool falhaAoFechar = false;
    std::function<void()> falhaAoAbrir;

private:
    // Adds a step to the list. The message count is taken only while the list is empty, so later
    // steps do not overwrite it; clearing passos makes the next step count as the first again.
    void registra(const QString &passo)
    {
        if (passos.isEmpty())
            mensagensAntesDoPrimeiroPasso = m_ui.messages.size();
        passos << passo;
    }
    ScriptedUserInterface &m_ui;
    int m_tag = 0;
};

// Registers the fake connection before each test. The registration, the activation of the handler
// and the ini directory hook outlive a single test, so TearDown resets all three; otherwise
// results would depend on the order of the tests.
class AppExceptionTest : public ::testing::Test
{
protected:
    void SetUp() override { registraConexaoDM(&conexao); }
    void TearDown() override
    {
        registraConexaoDM(nullptr);
        DesativaAppException();
        definirGanchoDiretorioIni({});
    }
    ScopedScriptedInterface ui;
    // Declared after ui because it keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    ConexaoFalsa conexao { ui };
};

QStringList textos(const ScriptedUserInterface &ui)
{
    QStringList t;
    for (const auto &m : ui.messages)
        t << m.text;
    return t;
}

// For a lost connection that arrives as a plain VardelError, the tag is set to 1 for the close and
// to 33 before the open, and stays at 33 afterwards.
TEST_F(AppExceptionTest, conexaoPerdidaNoUltimoGrupoReabreComTag33)
{
    AppException(VardelError(kSemServidor));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, kFalha + kSemServidor);
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(conexao.mensagensAntesDoPrimeiroPasso, 1); // the message comes first
    EXPECT_EQ(conexao.passos, QStringList({ "tag 1", "close", "tag 33", "open" }));
    EXPECT_EQ(conexao.tag(), 33);
}

// The same text in a DatabaseError takes a different path: the tag is still 1 when the connection
// opens, and 33 is not set.
TEST_F(AppExceptionTest, conexaoPerdidaEmErroDeBancoReabreComTag1)
{
    AppException(DatabaseError(QStringLiteral("Unable to complete network request to host \"srv\"")));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(conexao.passos, QStringList({ "tag 1", "close", "open" }));
    EXPECT_EQ(conexao.tag(), 1);
}

TEST_F(AppExceptionTest, semConexaoRegistradaSoAMensagem)
{
    registraConexaoDM(nullptr);
    AppException(VardelError(kSemServidor));
    EXPECT_EQ(textos(ui), QStringList { kFalha + kSemServidor });
    EXPECT_TRUE(conexao.passos.isEmpty());
}

// None of these may close a working connection. The FirebirdError carries a network code but not
// the lost-connection text, so the code alone does not start a reconnection.
TEST_F(AppExceptionTest, outrosErrosNaoMexemNaConexao)
{
    AppException(DatabaseError(QStringLiteral("Key violation")));
    AppException(
        FirebirdError(QStringLiteral("network lookup"), 335544721)); // a code of the table keeps its text
    AppException(std::runtime_error("boom"));
    EXPECT_EQ(ui.messages.size(), 3);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(conexao.passos.isEmpty());
}

// A database error without text produces no empty box and no reconnection.
TEST_F(AppExceptionTest, mensagemVaziaDeBancoNaoMostraNada)
{
    AppException(DatabaseError(QString()));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(conexao.passos.isEmpty());
}

// An error raised while reopening is shown but must not start another reconnection, or the handler
// would go on without end while the server is away. Hence two messages but a single run of steps.
TEST_F(AppExceptionTest, falhaAoReabrirEMostradaUmaVezSemNovaReconexao)
{
    // The server is still away: reopening raises the same lost-connection error.
    conexao.falhaAoAbrir = [] { throw FirebirdError(kSemServidor, 0); };
    AppException(VardelError(kSemServidor));
    EXPECT_EQ(textos(ui), QStringList({ kFalha + kSemServidor, kFalha + kSemServidor }));
    EXPECT_EQ(conexao.passos, QStringList({ "tag 1", "close", "tag 33", "open" }));
}

TEST_F(AppExceptionTest, falhasDesconhecidasAoReconectarSaoMostradas)
{
    // An int is not a std::exception, so it has no text to show and the message ends right after
    // "Erro:".
    conexao.falhaAoAbrir = [] { throw 42; };
    AppException(VardelError(kSemServidor));
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("O seguinte erro ocorreu...\rErro:"));

    // Messages and steps are cleared so that the second half starts from empty records; the
    // opening failure is removed so that only close fails.
    ui.messages.clear();
    conexao.passos.clear();
    conexao.falhaAoAbrir = nullptr;
    conexao.falhaAoFechar = true;
    // The text is matched without regard to case.
    AppException(DatabaseError(QStringLiteral("UNABLE TO COMPLETE the request")));
    EXPECT_EQ(textos(ui)[1], QStringLiteral("O seguinte erro ocorreu...\rErro:falha ao fechar"));
    // When close throws, the reconnection stops there and open is not tried.
    EXPECT_EQ(conexao.passos, QStringList({ "tag 1", "close" }));
}

TEST_F(AppExceptionTest, conexaoDoModuloReabreComATag33)
{
    // The data module's connection: its before-connect sees tag 33 (leave to configure
    // without the database check). Here it finds no server and raises.
    Connection dm;
    QList<int> tagsNaAbertura;
    dm.setBeforeConnect([&](Connection &c) {
        tagsNaAbertura << c.tag();
        throw VardelError(QStringLiteral("sem servidor"));
    });
    // Puts the adapter over a real Connection in place of the fixture's fake, so the tag set by
    // the handler has to reach the before-connect callback.
    ReconnectingConnectionDM alvo(dm);
    registraConexaoDM(&alvo);

    AppException(VardelError(kSemServidor));
    // One entry only: the callback ran once, and the tag was already 33 at that moment.
    EXPECT_EQ(tagsNaAbertura, QList<int> { 33 });
    EXPECT_EQ(textos(ui),
        QStringList(
            { kFalha + kSemServidor, QStringLiteral("O seguinte erro ocorreu...\rErro:sem servidor") }));
    EXPECT_FALSE(dm.isOpen());
}

// Stands in for an interface that cannot show anything: each message box throws.
class InterfaceQueFalha : public ScopedScriptedInterface
{
public:
    MsgButton messageBox(const QString &, const QString &, MsgIcon, MsgButtons, MsgButton) override
    {
        throw std::runtime_error("sem tela");
    }
};

// A handler that is already dealing with an error must not let another one out, even when showing
// the message fails. This holds for the known and unknown variants, and for TrataExcecao before
// activation.
TEST_F(AppExceptionTest, nuncaLanca)
{
    InterfaceQueFalha quebrada;
    EXPECT_NO_THROW(AppException(VardelError(QStringLiteral("x"))));
    EXPECT_NO_THROW(AppExceptionDesconhecida());
    EXPECT_NO_THROW(TrataExcecao(VardelError(QStringLiteral("x"))));
    EXPECT_NO_THROW(TrataExcecaoDesconhecida());
}

// Until AtivaAppException is called, TrataExcecao shows the raw text with the error icon.
// Afterwards the same exception goes through the translation of the handler.
TEST_F(AppExceptionTest, antesDeAtivarMostraOTextoSemTraducao)
{
    // Relies on TearDown having switched the handler off after earlier tests.
    ASSERT_FALSE(AppExceptionAtivo());
    TrataExcecao(DatabaseError(QStringLiteral("Key violation")));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Key violation"));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);

    AtivaAppException();
    AtivaAppException(); // again: no change
    TrataExcecao(DatabaseError(QStringLiteral("Key violation")));
    EXPECT_EQ(
        ui.messages[1].text, QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"));
    TrataExcecaoDesconhecida();
    EXPECT_EQ(ui.messages[2].text, QStringLiteral("O seguinte erro ocorreu...\rErro:"));
}

// Installing the hook does not activate the handler; the first call to DiretorioIni does. The
// order of the two calls therefore matters.
TEST_F(AppExceptionTest, diretorioIniAtivaOTratador)
{
    InstalaGanchoAppException();
    ASSERT_FALSE(AppExceptionAtivo());
    DiretorioIni(QStringLiteral("Lumet.ini"));
    EXPECT_TRUE(AppExceptionAtivo());
}

// Only the server program is left out. The last row shows that the name is compared without regard
// to case or surrounding white space.
TEST(ProgramaUsaAppException, tudoMenosTalvoServidor)
{
    EXPECT_TRUE(ProgramaUsaAppException(QStringLiteral("vardel")));
    EXPECT_TRUE(ProgramaUsaAppException(QStringLiteral("talvo")));
    EXPECT_FALSE(ProgramaUsaAppException(QStringLiteral("talvo_servidor")));
    EXPECT_FALSE(ProgramaUsaAppException(QStringLiteral(" TALVO_SERVIDOR\r")));
}

// The name comes from the running executable, so this expectation must change together with the
// name of the test program.
TEST(NomeModulo, semExtensaoEmMinusculas)
{
    EXPECT_EQ(NomeModulo(), QStringLiteral("errors_tests"));
}

} // namespace
