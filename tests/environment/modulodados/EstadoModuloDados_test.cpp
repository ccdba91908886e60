// The database probe and the before-connect configuration of the three connections,
// against an installation folder with its Lumet.ini and real databases.
#include "environment/firebird/Query.h"
#include "environment/firebird/ServidorTeste.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/modulodados/EstadoModuloDados.h"
#include "support/GuardaVariavel.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace vardel;

namespace
{

// Gives a QString at once, so that literals can be joined with "+", which plain char pointers do
// not allow.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Compared whole, with its blanks and carriage returns, so a change to the program's text has to
// be made here too. The main window and the data module have separate texts, which differ in the
// library and the updater option they name.
const QString kMsgDllPrincipal = u(
    "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (DBEXPIDA.dll) !!! "
    "\r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
    "\"Biblioteca para Conexão (II)\" .\r\rO Sistema será finalizado.");
const QString kMsgDllModulo = u(
    "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (dbxfb.dlll) !!! "
    "\r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
    "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado.");

// Takes the bare file name, such as LUMET2025.FDB, without folder or server.
QString naoEncontrada(const QString &arquivo)
{
    return u("Base de Dados do sistema não encontrada ") + arquivo + u("!!! O Sistema será finalizado.");
}

// Unlike the message for a missing database, this one gives the whole location, with the server
// ahead of the path when there is one, and then the reason.
QString naoAbre(const QString &local, const QString &motivo)
{
    return u("Não foi possível abrir a Base de Dados do sistema ") + local + u(": ") + motivo
        + u(". O Sistema será finalizado.");
}

// Another program that holds the database open: isql-fb, attached through an embedded
// engine of its own, until it is destroyed.
class OutroPrograma
{
public:
    // A started process has not necessarily opened the database yet. The constructor therefore
    // sends a query and waits for its answer, which proves the attachment; without that, a test
    // could probe while the file is still free.
    explicit OutroPrograma(const QString &base)
    {
        m_isql.start(QStringLiteral("isql-fb"),
            { QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("DOAOYGXHP4"), base });
        if (!m_isql.waitForStarted(10000))
            return;
        m_isql.write("select 'ligado' from rdb$database;\n");
        QByteArray saida;
        // The output may arrive in pieces, so it is gathered until the word is complete. Ten
        // seconds without output, or the end of the process, ends the loop and leaves ligado
        // false.
        while (!saida.contains("ligado") && m_isql.waitForReadyRead(10000))
            saida += m_isql.readAllStandardOutput();
        ligado = saida.contains("ligado");
    }
    // The end of its input makes isql finish and let go of the database. If it is still running
    // after ten seconds it is killed, and the second wait makes sure that it is gone before the
    // temporary folder is cleared.
    ~OutroPrograma()
    {
        m_isql.closeWriteChannel();
        if (!m_isql.waitForFinished(10000))
            m_isql.kill(), m_isql.waitForFinished();
    }
    // Stays false when the program does not start or does not answer; the test has to check it
    // before relying on the database being held.
    bool ligado = false;

private:
    QProcess m_isql;
};

// A loopback port where nothing listens.
quint16 portaSemServidor()
{
    // Port 0 lets the system choose a free port. The listener closes when s is destroyed at the
    // return, which leaves a number where nobody answers.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// An installation: the program folder with its Lumet.ini (local layout, Linux paths), the
// database folder with ARQ2025/ and TABDEF/.
class Instalacao : public ::testing::Test
{
protected:
    QTemporaryDir raiz;
    QString programa, bases, servidor;
    // Records the messages and the request to end the program, so a test can go on after a failure
    // that would close the real one. Tests that need an empty record for each case open another in
    // an inner scope.
    ScopedScriptedInterface ui;

    void SetUp() override
    {
        // The closing slashes matter: file and folder names are joined to these texts directly,
        // here and in the expected paths.
        programa = raiz.filePath("prog") + "/";
        bases = raiz.filePath("bases") + "/";
        servidor = raiz.filePath("srv") + "/";
        QDir().mkpath(programa);
        QDir().mkpath(bases + "ARQ2025");
        QDir().mkpath(bases + "TABDEF");
        QDir().mkpath(servidor);
        // This setting belongs to the process and not to the fixture, which is why TearDown has to
        // undo it.
        definirDiretorioPrograma(programa);
        // With the year 2025 these values lead to bases/ARQ2025/LUMET2025.FDB. Tests that need
        // other values write the whole file again.
        escreveIni({ { "Ano", "2025" }, { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", bases },
            { "Diretorio_Servidor", servidor } });
    }
    // Without this, a later test in the same process would still point at a folder that has been
    // deleted.
    void TearDown() override { definirDiretorioPrograma(QString()); }

    // Replaces the whole file, so a key left out of the list is missing afterwards and does not
    // keep its earlier value. Backslashes go in as they are, not doubled.
    void escreveIni(const QList<QPair<QString, QString>> &chaves)
    {
        QFile f(programa + "Lumet.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray texto = "[LUMET]\r\n";
        for (const auto &[chave, valor] : chaves)
            texto += (chave + "=" + valor + "\r\n").toUtf8();
        f.write(texto);
    }

    // For "2026" this gives bases/ARQ2026/LUMET2026.FDB, with a folder made for the year. The
    // connection used to fill the table ends at the return, so the caller gets a database with no
    // attachment left from here.
    QString criaAnual(const QString &ano = QStringLiteral("2025"))
    {
        const QString caminho = bases + "ARQ" + ano + "/LUMET" + ano + ".FDB";
        QDir().mkpath(bases + "ARQ" + ano);
        Connection::createDatabase(caminho);
        ConnectionParams p;
        p.database = caminho;
        // The accented name is stored as Windows-1252 bytes, which the main window test later
        // reads back through a connection without a character set.
        p.charset = QStringLiteral("WIN1252");
        Connection c(p);
        // The number inserted below fills the 18 places of cgc exactly, so it reads the same with
        // trimming on or off.
        c.execute("create table cadcli (cgc char(18), clnt1 varchar(60))");
        c.execute("insert into cadcli values (?, ?)",
            { QStringLiteral("12.345.678/0001-90"), u("Prefeitura de São João") });
        return caminho;
    }

    // No tables are needed: the tests that use this database only open it.
    QString criaPcasp()
    {
        const QString caminho = bases + "TABDEF/TCE_PCASP.FDB";
        Connection::createDatabase(caminho);
        return caminho;
    }
};

} // namespace

TEST_F(Instalacao, ProbeAnswersWhetherTheDatabaseOpens)
{
    criaAnual();
    criaPcasp();
    // A file that is there but is no database: the probe must try to open it and not just look for
    // its name.
    QFile lixo(bases + "ARQ2025/LUMET1999.FDB");
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("not a database");
    lixo.close();

    struct Caso {
        const char *arquivo;
        const char *codigo;
        bool existe;
    };
    // The code chooses the folder. "D" and "B" find the yearly database in ARQ2025, "TD" and "TB"
    // find TCE_PCASP.FDB in TABDEF; the same TCE_PCASP.FDB asked for with "D" is looked for in the
    // wrong place and is not found. An empty name gives false too.
    for (const Caso &k : { Caso { "LUMET2025.FDB", "D", true }, Caso { "LUMET2025.FDB", "B", true },
             Caso { "TCE_PCASP.FDB", "TD", true }, Caso { "TCE_PCASP.FDB", "TB", true },
             Caso { "LUMET2030.FDB", "D", false }, Caso { "LUMET1999.FDB", "D", false },
             Caso { "TCE_PCASP.FDB", "D", false }, Caso { "", "D", false } }) {
        SCOPED_TRACE(std::string(k.arquivo) + " " + k.codigo);
        EXPECT_EQ(ExisteBaseDados(QString::fromLatin1(k.arquivo), QString::fromLatin1(k.codigo)), k.existe);
    }
    // The probe only answers. Telling the user and ending the program are left to the opening of a
    // connection.
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_FALSE(ui.terminate);
}

TEST_F(Instalacao, ProbeIsFalseForBadPathsMissingLibraryAndNoServer)
{
    // The yearly database is really there, so each false below comes from the installation file
    // and not from a missing database.
    criaAnual();
    struct Caso {
        const char *nome;
        QList<QPair<QString, QString>> ini;
    };
    // The last row names a server although the database lies on this machine: with no server
    // listening the answer is false, and the probe does not fall back to the local file.
    const Caso casos[] = {
        { "windows path", { { "Ano", "2025" }, { "Caminho_Base_Dados", "C:\\LUMET_8\\" } } },
        { "missing folder",
            { { "Ano", "2025" }, { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", "/nao/existe/" } } },
        { "no year", { { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", bases } } },
        { "missing client library",
            { { "Ano", "2025" }, { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", bases },
                { "DLL", "/nao/existe/libfbclient.so" } } },
        { "no server listening",
            { { "Ano", "2025" }, { "SO_Servidor", "LINUX" }, { "Servidor", "localhost/3059" },
                { "Caminho_Base_Dados", bases } } },
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        escreveIni(k.ini);
        EXPECT_FALSE(ExisteBaseDados("LUMET2025.FDB", "D"));
    }
    // No installation file at all.
    QFile::remove(programa + "Lumet.ini");
    // Without the file the probe works from default values, and still answers without a message or
    // an exception.
    EXPECT_FALSE(ExisteBaseDados("LUMET2025.FDB", "D"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(ProbeLocal, OnlyAPathSurelyEmptyIsAbsentWithoutTrying)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("LUMET2025.FDB"));
    // An empty file is enough, since this check asks whether something is there and not whether it
    // is a database.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(arquivoLocalAusente(dir.filePath("LUMET2025.FDB")));
    EXPECT_TRUE(arquivoLocalAusente(dir.filePath("NADA.FDB")));
    EXPECT_TRUE(arquivoLocalAusente(dir.filePath("LUMET2025.FDB/sob.fdb"))); // under a file
    EXPECT_TRUE(arquivoLocalAusente(dir.path())); // a folder

    // A file in a folder this user may not look into (as the suite's workstations see a
    // database that only the server's account reads) is not known to be absent: the
    // connection is tried. Root looks into every folder, so the check runs as "nobody".
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to take another user's identity";
    // The file asked for in this folder is never made. Root could see that it is absent; a user
    // who may not look inside cannot, and that difference is what is tested.
    QDir(dir.path()).mkdir("fechada");
    ASSERT_TRUE(QFile::setPermissions(
        dir.filePath("fechada"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // QTemporaryDir makes its folder for the owner alone. Others get the right to pass through it,
    // so that the child is stopped at "fechada" and not one level higher.
    ASSERT_TRUE(QFile::setPermissions(dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const QByteArray alvo = QFile::encodeName(dir.filePath("fechada/LUMET2025.FDB"));
    // Once root has become another user with setuid it cannot go back, so the change is made in a
    // child process and the test program keeps its rights.
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    // The exit status carries the answer: 0 for not known to be absent, 1 for taken as absent, 3
    // when the identity could not be changed. _exit ends the child at once, so it neither goes on
    // with the other tests nor runs the exit handlers it shares with the parent.
    if (filho == 0) {
        // The group goes first: after setuid the process no longer has the right to change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::_exit(arquivoLocalAusente(QFile::decodeName(alvo)) ? 1 : 0);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    // A child ended by a signal has no exit status, so this is checked before the status is read.
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0) << "a path it cannot look at was taken as absent";
}

TEST_F(Instalacao, PasswordComesFromTheEnvironmentOrTheInstallationFile)
{
    teste::GuardaVariavel guarda("VARDEL_SENHA_BD");
    // The environment comes before the file: with both set the answer is "do-ambiente", and with
    // the variable gone the file's value counts again. With neither, the password is empty. The
    // value is looked up at each call, so a change shows without a restart.
    escreveIni({ { "Ano", "2025" }, { "Senha_Base_Dados", "da-instalacao" } });
    qunsetenv("VARDEL_SENHA_BD");
    EXPECT_EQ(senhaBaseDados(), QStringLiteral("da-instalacao"));
    qputenv("VARDEL_SENHA_BD", "do-ambiente");
    EXPECT_EQ(senhaBaseDados(), QStringLiteral("do-ambiente"));
    qunsetenv("VARDEL_SENHA_BD");
    escreveIni({ { "Ano", "2025" } });
    EXPECT_EQ(senhaBaseDados(), QString());
}

TEST_F(Instalacao, MainWindowConnectionOpensTheYearlyDatabase)
{
    const QString caminho = criaAnual();
    Connection conexao;
    // This only prepares the connection. The installation file is read, the probe made and the
    // parameters filled in when open() runs, which is why params() is looked at after the opening.
    preparaConexaoPrincipal(conexao);
    EXPECT_TRUE(conexao.keepOpen());
    conexao.open();
    ASSERT_TRUE(conexao.isOpen());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_FALSE(ui.terminate);

    const ConnectionParams &p = conexao.params();
    EXPECT_EQ(p.database, caminho);
    EXPECT_EQ(p.user, QStringLiteral("DOAOYGXHP4"));
    EXPECT_EQ(p.dialect, 3);
    // No character set is asked for, unlike the other two connections, which use WIN1252.
    EXPECT_TRUE(p.charset.isEmpty());
    EXPECT_FALSE(p.trimChar);
    EXPECT_EQ(p.clientLibrary, QStringLiteral("FBCLIENT.DLL"));
    // These are names of the driver layer. They are carried along in extra and do not count when
    // two attachments are compared.
    EXPECT_EQ(p.extra.value("DevartInterBase TransIsolation"), QStringLiteral("ReadCommited"));
    EXPECT_EQ(p.extra.value("IsolationLevel"), QStringLiteral("ReadCommitted"));

    // Character set NONE: the Windows-1252 bytes are still read as text.
    Query q(conexao, "select * from cadcli");
    q.open();
    EXPECT_EQ(q.field("CLNT1").toString(), u("Prefeitura de São João"));
    EXPECT_EQ(q.field("CGC").toString(), QStringLiteral("12.345.678/0001-90"));
    q.close();
    EXPECT_TRUE(conexao.isOpen()); // stays open without queries
}

// Attachments to the yearly database, as the engine counts them.
static int anexacoes(Connection &conexao)
{
    // The engine's own attachments have the system flag set and are left out. The connection that
    // asks counts itself, so 1 means that it is alone in the database.
    Query q(conexao, "select count(*) as n from mon$attachments where mon$system_flag = 0");
    q.open();
    return q.field("N").toInt();
}

// The probes' attachments end as the connections they guard are attached: the main window's
// connection is its probe's attachment, the data module's probe ends once its connection is
// attached, and a probe kept for a caller stays open only while the caller holds it.
TEST_F(Instalacao, ProbesLeaveNoAttachmentBehind)
{
    criaAnual();
    criaPcasp();
    Connection principal;
    preparaConexaoPrincipal(principal);
    principal.open();
    ASSERT_TRUE(principal.isOpen());
    // A probe left open beside the connection would make this 2.
    EXPECT_EQ(anexacoes(principal), 1);

    // The before-connect step fills estado at each opening, long after the call that prepares the
    // connection. It is declared first so that it outlives the connection.
    EstadoModuloDados estado;
    Connection modulo;
    preparaConexaoModulo(modulo, estado);
    modulo.open();
    ASSERT_TRUE(modulo.isOpen());
    EXPECT_EQ(modulo.params().charset, QStringLiteral("WIN1252"));
    // The main window's connection and the data module's; the probe made for the second has left
    // nothing of its own.
    EXPECT_EQ(anexacoes(principal), 2);
    modulo.close();
    EXPECT_EQ(anexacoes(principal), 1);

    {
        Connection sonda;
        // With a third argument the open probe is handed to the caller, who then decides when it
        // ends; here the closing brace does it.
        EXPECT_TRUE(ExisteBaseDados(QStringLiteral("LUMET2025.FDB"), QStringLiteral("D"), sonda));
        EXPECT_TRUE(sonda.isOpen());
        EXPECT_EQ(anexacoes(principal), 2);
    }
    EXPECT_EQ(anexacoes(principal), 1);
    Connection falha;
    // A probe that fails leaves the caller's connection closed, so the answer and isOpen() agree.
    EXPECT_FALSE(ExisteBaseDados(QStringLiteral("LUMET2030.FDB"), QStringLiteral("D"), falha));
    EXPECT_FALSE(falha.isOpen());
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A probe the caller has just made of the year's database is the main window's connection
// (its answer stands, no second probe); a probe of another database is left alone, and the
// caller's probe serves the first opening only.
TEST_F(Instalacao, MainWindowConnectionTakesOverTheCallersProbe)
{
    criaAnual();
    criaPcasp();
    Connection sonda;
    ASSERT_TRUE(ExisteBaseDados(QStringLiteral("LUMET2025.FDB"), QStringLiteral("D"), sonda));
    Connection principal;
    // The probe is passed by address and is looked at when the connection opens, so sonda has to
    // live until then.
    preparaConexaoPrincipal(principal, &sonda);
    principal.open();
    ASSERT_TRUE(principal.isOpen());
    // Its attachment has passed to the other connection, which leaves the caller's object closed
    // without a disconnection.
    EXPECT_FALSE(sonda.isOpen());
    EXPECT_EQ(anexacoes(principal), 1);

    principal.close();
    // sonda fits again in every respect, but the offer was used up by the first opening. The
    // connection makes its own way and sonda stays open, so two attachments are counted.
    ASSERT_TRUE(ExisteBaseDados(QStringLiteral("LUMET2025.FDB"), QStringLiteral("D"), sonda));
    principal.open();
    EXPECT_TRUE(sonda.isOpen());
    EXPECT_EQ(anexacoes(principal), 2);
    sonda.close();

    // Attached to TCE_PCASP.FDB and so of no use for the yearly database: it must be neither taken
    // nor closed.
    Connection outra;
    ASSERT_TRUE(ExisteBaseDados(QStringLiteral("TCE_PCASP.FDB"), QStringLiteral("TD"), outra));
    Connection segunda;
    preparaConexaoPrincipal(segunda, &outra);
    segunda.open();
    EXPECT_TRUE(outra.isOpen());
    EXPECT_EQ(segunda.params().database, principal.params().database);
    // The count covers one database: principal and segunda are in it, while outra is attached to
    // the other file and does not appear.
    EXPECT_EQ(anexacoes(principal), 2);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// What makes two attachments the same: the parameters that reach the engine, with the
// client library by the file it loads; the driver layer's names and the trimming of text do
// not count.
TEST(MesmaAnexacao, ParametersThatReachTheEngine)
{
    ConnectionParams base;
    base.database = QStringLiteral("/bases/LUMET2025.FDB");
    base.password = QStringLiteral("segredo");
    base.connectTimeoutSeconds = 15;
    base.clientLibrary = QStringLiteral("fbclient.dll");
    struct Caso {
        const char *nome;
        std::function<void(ConnectionParams &)> muda;
        bool mesma;
    };
    // Each row changes one thing in a copy of base. Both spellings of the Windows library name and
    // an empty name lead to the same file to load, so they count as equal, and so do "none" and no
    // character set. A path to a particular library does not. The waiting time counts as well: 15
    // seconds and 0 are two different attachments.
    const Caso casos[] = {
        { "iguais", [](ConnectionParams &) {}, true },
        { "NONE escrito", [](ConnectionParams &p) { p.charset = QStringLiteral("none"); }, true },
        { "outra DLL do Windows",
            [](ConnectionParams &p) { p.clientLibrary = QStringLiteral("FBCLIENT.DLL"); }, true },
        { "biblioteca vazia", [](ConnectionParams &p) { p.clientLibrary.clear(); }, true },
        { "nomes do driver",
            [](ConnectionParams &p) {
                p.extra.insert(QStringLiteral("WaitOnLocks"), QStringLiteral("True"));
            },
            true },
        { "corte de brancos", [](ConnectionParams &p) { p.trimChar = true; }, true },
        { "WIN1252", [](ConnectionParams &p) { p.charset = QStringLiteral("WIN1252"); }, false },
        { "outra base", [](ConnectionParams &p) { p.database = QStringLiteral("/bases/LUMET2026.FDB"); },
            false },
        { "outro usuário", [](ConnectionParams &p) { p.user = QStringLiteral("SYSDBA"); }, false },
        { "outra senha", [](ConnectionParams &p) { p.password = QStringLiteral("outra"); }, false },
        { "papel", [](ConnectionParams &p) { p.role = QStringLiteral("RDB$ADMIN"); }, false },
        { "dialeto 1", [](ConnectionParams &p) { p.dialect = 1; }, false },
        { "espera", [](ConnectionParams &p) { p.connectTimeoutSeconds = 0; }, false },
        { "outra biblioteca",
            [](ConnectionParams &p) { p.clientLibrary = QStringLiteral("/opt/fb/libfbclient.so"); }, false },
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        ConnectionParams outro = base;
        k.muda(outro);
        // Asked both ways round, so that the answer cannot depend on which side holds the changed
        // value.
        EXPECT_EQ(Connection::sameAttachment(base, outro), k.mesma);
        EXPECT_EQ(Connection::sameAttachment(outro, base), k.mesma);
    }
}

TEST_F(Instalacao, MainWindowConnectionEndsTheProgramWithoutItsDatabase)
{
    struct Caso {
        const char *nome;
        QList<QPair<QString, QString>> ini;
        const char *arquivo;
    };
    // With no Ano key the year falls back to 2007, so the second row is told about LUMET2007.FDB.
    // Neither file exists in this test.
    const Caso casos[] = {
        { "missing file", { { "Ano", "2025" }, { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", bases } },
            "LUMET2025.FDB" },
        { "no year", { { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", bases } }, "LUMET2007.FDB" },
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // A new record for each row, so that the count of one message below holds for the second
        // row too.
        ScopedScriptedInterface local;
        escreveIni(k.ini);
        Connection conexao;
        preparaConexaoPrincipal(conexao);
        // Told once: the opening is abandoned without an error of its own to show.
        EXPECT_THROW(conexao.open(), AlreadyReportedError);
        EXPECT_FALSE(conexao.isOpen());
        ASSERT_EQ(local.messages.size(), 1);
        EXPECT_EQ(local.messages[0].caption, QStringLiteral("Erro na Base de Dados"));
        EXPECT_EQ(local.messages[0].text, naoEncontrada(QString::fromLatin1(k.arquivo)));
        EXPECT_EQ(local.messages[0].icon, MsgIcon::Error);
        EXPECT_TRUE(local.terminate);
    }
}

TEST_F(Instalacao, MissingClientLibraryIsToldBeforeAnythingElse)
{
    // The database is there and in order, so the library is the one thing that can go wrong.
    criaAnual();
    escreveIni({ { "Ano", "2025" }, { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", bases },
        { "DLL", "/nao/existe/libfbclient.so" } });
    {
        ScopedScriptedInterface local;
        Connection conexao;
        preparaConexaoPrincipal(conexao);
        EXPECT_ANY_THROW(conexao.open());
        ASSERT_EQ(local.messages.size(), 2); // the library, then the probe that cannot load it
        EXPECT_EQ(local.messages[0].caption, QStringLiteral("Erro na Base de Dados"));
        EXPECT_EQ(local.messages[0].text, kMsgDllPrincipal);
        EXPECT_EQ(local.messages[0].icon, MsgIcon::Error);
        EXPECT_EQ(local.messages[1].text,
            u("Não foi possível abrir a Base de Dados do sistema ") + bases
                + u("ARQ2025/LUMET2025.FDB: a biblioteca cliente do Firebird (/nao/existe/libfbclient.so) "
                    "não "
                    "pôde ser carregada. O Sistema será finalizado."));
        EXPECT_TRUE(local.terminate);
    }
    {
        ScopedScriptedInterface local;
        EstadoModuloDados estado;
        Connection conexao;
        preparaConexaoModulo(conexao, estado);
        conexao.setTag(kTagReconexao); // configured anyway: the open reports the library
        EXPECT_THROW(conexao.open(), ClientLibraryError);
        // With this tag the failed probe gives no message of its own; the library's message is
        // still shown and still ends the program.
        ASSERT_EQ(local.messages.size(), 1);
        EXPECT_EQ(local.messages[0].text, kMsgDllModulo);
        EXPECT_TRUE(local.terminate);
    }
}

TEST_F(Instalacao, DataModuleConnectionSetsYearFoldersAndTrimmedWin1252)
{
    const QString caminho = criaAnual();
    EstadoModuloDados estado;
    Connection conexao;
    preparaConexaoModulo(conexao, estado);
    // A connection like this opens for its first query and closes after its last. The other two
    // prepared connections stay open.
    EXPECT_FALSE(conexao.keepOpen());

    Query q(conexao, "select cgc, clnt1 from cadcli");
    q.open(); // opens the connection through its before-connect
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(estado.mExercicio, QStringLiteral("2025"));
    // The text kept in the state ends in a backslash even when the folder is a Linux path, while
    // the folder made on disk is plain QUIVAN. Hence the separate checks of text and folder.
    EXPECT_EQ(estado.VarLocalServidor, servidor + "QUIVAN\\");
    EXPECT_EQ(estado.VarLocalArquivos, estado.VarLocalServidor);
    EXPECT_TRUE(QFileInfo(servidor + "QUIVAN").isDir());
    EXPECT_EQ(conexao.params().database, caminho);
    EXPECT_EQ(conexao.params().charset, QStringLiteral("WIN1252"));
    EXPECT_TRUE(conexao.params().trimChar);
    EXPECT_EQ(q.field("CGC").toString(), QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(q.field("CLNT1").toString(), u("Prefeitura de São João"));
    q.close();
    EXPECT_FALSE(conexao.isOpen()); // closes with its last query
}

TEST_F(Instalacao, DataModuleDefaultsWithoutYearOrServerFolder)
{
    // A database for the default year is made on purpose: if an empty Ano were replaced by 2007,
    // the opening would succeed and the test would fail.
    criaAnual("2007");
    escreveIni({ { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", bases }, { "Ano", "" }, { "DLL", "" } });
    EstadoModuloDados estado;
    Connection conexao;
    preparaConexaoModulo(conexao, estado);
    // "ano" present but empty is taken as it is: "LUMET.FDB".
    EXPECT_THROW(conexao.open(), VardelError);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, naoEncontrada("LUMET.FDB"));
    // With no Diretorio_Servidor in the file, the default folder is used for the text.
    EXPECT_EQ(estado.VarLocalServidor, QStringLiteral("C:\\LUMET_8\\QUIVAN\\"));
    // On Linux this whole text would be a single name in the current folder, so it shows that the
    // default was not made there by mistake.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("C:\\LUMET_8\\QUIVAN\\")));
}

TEST_F(Instalacao, TagThirtyThreeConfiguresTheDataModuleEvenWhenTheProbeFails)
{
    // No database: with tag 33 the connection is configured and the open itself fails.
    {
        ScopedScriptedInterface local;
        EstadoModuloDados estado;
        Connection conexao;
        preparaConexaoModulo(conexao, estado);
        conexao.setTag(kTagReconexao);
        // The probe's failure does not stop the opening here, so the error is the engine's own and
        // the caller has to deal with it. No message has been shown and the program goes on.
        EXPECT_THROW(conexao.open(), FirebirdError);
        EXPECT_TRUE(local.messages.isEmpty());
        EXPECT_FALSE(local.terminate);
        EXPECT_EQ(conexao.tag(), kTagReconexao);
        EXPECT_EQ(conexao.params().database, bases + "ARQ2025/LUMET2025.FDB");
    }
    // Any other tag: the message, the end of the program, and the tag back to 0.
    {
        ScopedScriptedInterface local;
        EstadoModuloDados estado;
        Connection conexao;
        preparaConexaoModulo(conexao, estado);
        // 1 stands here for a tag other than 33. It gives no exception from the rule and is set
        // back to 0 on the way.
        conexao.setTag(1);
        EXPECT_THROW(conexao.open(), VardelError);
        EXPECT_EQ(conexao.tag(), 0);
        ASSERT_EQ(local.messages.size(), 1);
        EXPECT_EQ(local.messages[0].caption, QStringLiteral("Erro na Base de Dados"));
        EXPECT_EQ(local.messages[0].text, naoEncontrada("LUMET2025.FDB"));
        EXPECT_EQ(local.messages[0].icon, MsgIcon::Error);
        EXPECT_TRUE(local.terminate);
    }
    // A server that does not answer the probe: still configured with tag 33.
    {
        ScopedScriptedInterface local;
        escreveIni({ { "Ano", "2025" }, { "SO_Servidor", "LINUX" }, { "Servidor", "localhost/3059" },
            { "Caminho_Base_Dados", bases }, { "Diretorio_Servidor", servidor } });
        EstadoModuloDados estado;
        Connection conexao;
        preparaConexaoModulo(conexao, estado);
        conexao.setTag(kTagReconexao);
        // Caught by hand because the text of the error is checked as well. The failure added after
        // open() covers the case in which nothing is thrown.
        try {
            conexao.open();
            ADD_FAILURE() << "opened";
        } catch (const FirebirdError &e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("Unable to complete network request")))
                << e.message().toStdString();
        }
        // The parameters are filled in although the server gave no answer: the server, a colon and
        // then the path.
        EXPECT_EQ(conexao.params().database, "localhost/3059:" + bases + "ARQ2025/LUMET2025.FDB");
        EXPECT_TRUE(local.messages.isEmpty());
    }
}

TEST_F(Instalacao, TableDefinitionConnection)
{
    EstadoModuloDados estado;
    {
        ScopedScriptedInterface local;
        Connection conexao;
        preparaConexaoPCASP(conexao, estado);
        conexao.setTag(kTagReconexao); // no tag rule here
        EXPECT_THROW(conexao.open(), VardelError);
        ASSERT_EQ(local.messages.size(), 1);
        EXPECT_EQ(local.messages[0].text, naoEncontrada("TCE_PCASP.FDB"));
        EXPECT_TRUE(local.terminate);
        EXPECT_EQ(conexao.tag(), kTagReconexao);
        // The year has been set although the opening failed, so the state is filled before the
        // outcome is known.
        EXPECT_EQ(estado.mExercicio, QStringLiteral("2025"));
    }
    const QString caminho = criaPcasp();
    Connection conexao;
    preparaConexaoPCASP(conexao, estado);
    EXPECT_TRUE(conexao.keepOpen());
    conexao.open();
    EXPECT_TRUE(conexao.isOpen());
    EXPECT_EQ(conexao.params().database, caminho);
    EXPECT_EQ(conexao.params().charset, QStringLiteral("WIN1252"));
    // The data module's connection trims its text and this one does not, although both use
    // WIN1252.
    EXPECT_FALSE(conexao.params().trimChar);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Instalacao, BeforeConnectRereadsTheInstallationFileAtEveryOpening)
{
    criaAnual("2025");
    // Both years exist from the start, so the second opening can only differ through the
    // installation file.
    criaAnual("2026");
    EstadoModuloDados estado;
    Connection conexao;
    preparaConexaoModulo(conexao, estado);
    conexao.open();
    EXPECT_EQ(estado.mExercicio, QStringLiteral("2025"));
    conexao.close();
    // Written while the connection is closed. It is not prepared again: what was set up once reads
    // the file anew at the next opening.
    escreveIni({ { "Ano", "2026" }, { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", bases },
        { "Diretorio_Servidor", servidor } });
    conexao.open();
    EXPECT_EQ(estado.mExercicio, QStringLiteral("2026"));
    EXPECT_EQ(conexao.params().database, bases + "ARQ2026/LUMET2026.FDB");
}

TEST_F(Instalacao, ServerLayoutThroughTheLoopbackServer)
{
    REQUER_SERVIDOR();
    // The server runs as the user firebird: its folders must be open to it.
    QFile::setPermissions(raiz.path(), QFileDevice::Permissions(0x7777));
    // A folder can be reached only through those above it, so the rights are needed on each level
    // down to the database.
    QFile::setPermissions(raiz.filePath("bases"), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(bases + "ARQ2025", QFileDevice::Permissions(0x7777));
    escreveIni({ { "Ano", "2025" }, { "SO_Servidor", "LINUX" }, { "Servidor", servidorDeTeste() },
        { "Caminho_Base_Dados", bases }, { "Diretorio_Servidor", servidor } });
    const QString local = servidorDeTeste() + ":" + bases + "ARQ2025/LUMET2025.FDB";

    // False before the database exists and true right after it is made, so an earlier answer is
    // not kept.
    EXPECT_FALSE(ExisteBaseDados("LUMET2025.FDB", "D"));
    ConnectionParams p;
    p.password = senhaBaseDados();
    // Made through the server and not with the embedded engine, so that the file belongs to the
    // account that has to open it.
    Connection::createDatabase(local, p);
    EXPECT_TRUE(ExisteBaseDados("LUMET2025.FDB", "D"));

    EstadoModuloDados estado;
    Connection conexao;
    preparaConexaoModulo(conexao, estado);
    // The data module's connection would otherwise close after its last query; here it is held
    // open across the two statements and the reading.
    conexao.setKeepOpen(true);
    conexao.open();
    EXPECT_EQ(conexao.params().database, local);
    conexao.execute("create table t (nome varchar(10))");
    conexao.execute("insert into t values (:N)", { u("ção") });
    Query q(conexao, "select nome from t");
    q.open();
    EXPECT_EQ(q.field("NOME").toString(), u("ção"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The attachment of a connection in WIN1252 is its probe's, made in that character set: the
// engine counts one attachment per opening (a probe in another set would be a second one),
// and the connection reads in WIN1252.
TEST_F(Instalacao, Win1252ConnectionsAreTheirProbesAttachments)
{
    criaAnual();
    criaPcasp();
    // Asks the connection about itself: the number of its attachment and the character set the
    // engine has noted for it.
    const auto anexacao = [](Connection &conexao) {
        Query q(conexao,
            "select current_connection as id, mon$character_set_id as cs from mon$attachments "
            "where mon$attachment_id = current_connection");
        q.open();
        return std::pair<qint64, qint64>(q.field("ID").toInt(), q.field("CS").toInt());
    };
    constexpr qint64 kWin1252 = 53;
    using Prepara = void (*)(Connection &, EstadoModuloDados &);
    // Both functions take the same arguments, so one loop can test them through a pointer.
    for (Prepara prepara : { Prepara(preparaConexaoModulo), Prepara(preparaConexaoPCASP) }) {
        EstadoModuloDados estado;
        Connection primeira;
        prepara(primeira, estado);
        primeira.setKeepOpen(true);
        primeira.open();
        const auto [id, cs] = anexacao(primeira);
        EXPECT_EQ(cs, kWin1252);
        Connection segunda;
        prepara(segunda, estado);
        segunda.setKeepOpen(true);
        segunda.open();
        // The engine numbers attachments in sequence. With primeira at id, a probe that becomes
        // the connection gives id + 1; a separate probe would have used that number and left id +
        // 2 for the connection.
        EXPECT_EQ(anexacao(segunda), std::make_pair(id + 1, kWin1252));
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A yearly database that is there but does not open: the message names the database as the
// installation file gives it and what is wrong, told once (no English error after it), for
// the main window's connection and the data module's alike.
TEST_F(Instalacao, BaseQueNaoAbreDizPorque)
{
    const QString caminho = bases + "ARQ2025/LUMET2025.FDB";
    // Puts plain bytes in the place of the database, under the very name the probe looks for.
    const auto grava = [&](const QByteArray &bytes) {
        QFile::remove(caminho);
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The structure version in the header page (after the page's own header and its size).
    const auto mudaOds = [&](unsigned char versao) {
        // Starts from a sound database and changes two bytes in place; ReadWrite leaves the rest
        // of the file as it was. For 11 the bytes at offset 18 become 0B 80, and the message then
        // speaks of ODS 11.0.
        QFile::remove(caminho);
        criaAnual();
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(18));
        const char ods[] = { char(versao), char(0x80) };
        f.write(ods, 2);
    };
    // Taken once for the whole table, because the port appears in the installation file, in the
    // location and in the reason, and the three must agree.
    const quint16 porta = portaSemServidor();
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        QString local;
        QString motivo;
        FalhaAbertura::Motivo esperado;
    };
    // The functions hold their surroundings by reference and run later, one per row. The first
    // four rows damage the file in different ways and share one reason. In the last row the file
    // is sound, so the silence of the server is all there is to report, and the location carries
    // the server's name.
    const Caso casos[] = {
        { "arquivo truncado",
            [&] {
                criaAnual();
                QFile::resize(caminho, 100000);
            },
            caminho, u("não é uma base de dados Firebird válida (ou está danificada)"),
            FalhaAbertura::Invalida },
        { "arquivo vazio", [&] { grava({}); }, caminho,
            u("não é uma base de dados Firebird válida (ou está danificada)"), FalhaAbertura::Invalida },
        { "texto curto", [&] { grava("isto não é uma base de dados\r\n"); }, caminho,
            u("não é uma base de dados Firebird válida (ou está danificada)"), FalhaAbertura::Invalida },
        { "texto maior que uma página", [&] { grava(QByteArray(40000, 'x')); }, caminho,
            u("não é uma base de dados Firebird válida (ou está danificada)"), FalhaAbertura::Invalida },
        { "pasta",
            [&] {
                QFile::remove(caminho);
                QDir().mkpath(caminho);
            },
            caminho, u("é uma pasta, não um arquivo de base de dados"), FalhaAbertura::Pasta },
        { "ODS 11", [&] { mudaOds(11); }, caminho,
            u("versão da estrutura incompatível (ODS 11.0 no arquivo; este Firebird usa a ODS 12.2)"),
            FalhaAbertura::VersaoIncompativel },
        { "ODS 13", [&] { mudaOds(13); }, caminho,
            u("versão da estrutura incompatível (ODS 13.0 no arquivo; este Firebird usa a ODS 12.2)"),
            FalhaAbertura::VersaoIncompativel },
        { "somente leitura",
            [&] {
                criaAnual();
                QFile::setPermissions(caminho, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            },
            caminho, u("sem permissão de leitura e escrita"), FalhaAbertura::SemPermissao },
        { "servidor que não responde",
            [&] {
                criaAnual();
                escreveIni({ { "Ano", "2025" }, { "SO_Servidor", "LINUX" },
                    { "Servidor", "localhost/" + QString::number(porta) }, { "Caminho_Base_Dados", bases } });
            },
            "localhost/" + QString::number(porta) + ":" + caminho,
            u("o servidor não responde em localhost:") + QString::number(porta),
            FalhaAbertura::ServidorNaoResponde },
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // The row with a folder leaves one in the place of the file, and QFile::remove does not
        // take folders away.
        if (QFileInfo(caminho).isDir())
            QDir(caminho).removeRecursively();
        QFile::remove(caminho);
        // Goes back to the local layout ahead of prepara(), because the server row writes an
        // installation file of its own there.
        escreveIni({ { "Ano", "2025" }, { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", bases } });
        k.prepara();
        // The two-argument sondaBaseDados gives the reason for the failure, where ExisteBaseDados
        // gives just yes or no.
        EXPECT_EQ(sondaBaseDados("LUMET2025.FDB", "D").motivo(), k.esperado);

        ScopedScriptedInterface local;
        Connection principal;
        preparaConexaoPrincipal(principal);
        EXPECT_THROW(principal.open(), AlreadyReportedError);
        EstadoModuloDados estado;
        Connection modulo;
        preparaConexaoModulo(modulo, estado);
        EXPECT_THROW(modulo.open(), AlreadyReportedError);
        // One message from each of the two connections. A third would mean that a failure had been
        // told twice.
        ASSERT_EQ(local.messages.size(), 2);
        for (const auto &m : local.messages) {
            EXPECT_EQ(m.caption, QStringLiteral("Erro na Base de Dados"));
            EXPECT_EQ(m.text, naoAbre(k.local, k.motivo));
            EXPECT_EQ(m.icon, MsgIcon::Error);
        }
        EXPECT_TRUE(local.terminate);
        // Gives the owner writing back after the read-only row.
        QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// Held by another program: the embedded engine keeps its database to itself.
TEST_F(Instalacao, BaseEmUsoPorOutroPrograma)
{
    const QString caminho = criaAnual();
    // Holds the database until the end of the test, through both the probe and the opening.
    OutroPrograma outro(caminho);
    // If it is not attached, the database is free and the checks below would fail for a misleading
    // reason.
    ASSERT_TRUE(outro.ligado) << "isql-fb could not attach";
    EXPECT_EQ(sondaBaseDados("LUMET2025.FDB", "D").motivo(), FalhaAbertura::EmUso);
    Connection principal;
    preparaConexaoPrincipal(principal);
    EXPECT_THROW(principal.open(), AlreadyReportedError);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, naoAbre(caminho, u("em uso por outro programa")));
}

// An installation file that cannot be what it should is named, with what is wrong with it,
// instead of being read as defaults (year 2007) and reported as a missing LUMET2007.FDB.
TEST_F(Instalacao, ArquivoDeInstalacaoQueNaoServe)
{
    criaAnual();
    const QString ini = programa + "Lumet.ini";
    // marca puts a byte-order mark in front. Without one, the encoding has to be seen from the
    // bytes themselves: this text is plain ASCII, so in UTF-16 every second byte is zero.
    const auto utf16 = [](QStringConverter::Encoding codificacao, bool marca) {
        QStringEncoder encoder(
            codificacao, marca ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(u("[LUMET]\r\nAno=2025\r\nSO_Servidor=LINUX\r\n")));
    };
    struct Caso {
        const char *nome;
        std::optional<QByteArray> bytes; // nullopt: a folder
        const char *defeito;
    };
    // The image gives its length, 20, because its bytes contain NULs at which a plain C string
    // would end. The row with another section is readable text, and what it lacks is [LUMET]. None
    // of these files may be taken for one with default values.
    const Caso casos[] = {
        { "vazio", QByteArray(), "está vazio" },
        { "só brancos", QByteArray(" \r\n\t\r\n"), "está vazio" },
        { "imagem", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20), "não é um arquivo de texto" },
        { "UTF-16 com marca", utf16(QStringConverter::Utf16LE, true),
            "está gravado em UTF-16 (Unicode); grave-o como texto ANSI (Windows-1252) ou UTF-8" },
        { "UTF-16 sem marca", utf16(QStringConverter::Utf16BE, false),
            "está gravado em UTF-16 (Unicode); grave-o como texto ANSI (Windows-1252) ou UTF-8" },
        { "sem a seção", QByteArray("[OUTRA]\r\nAno=2025\r\n"), "não tem a seção [LUMET]" },
        { "pasta", std::nullopt, "é uma pasta, não um arquivo" },
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // The row before may have left a file or a folder under this name. Each of the two calls
        // removes one kind and does nothing to the other.
        QFile::remove(ini);
        QDir(ini).removeRecursively();
        if (k.bytes) {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*k.bytes);
        } else {
            ASSERT_TRUE(QDir().mkpath(ini));
        }
        const QString esperado
            = u("O arquivo de instalação ") + ini + u(" ") + u(k.defeito) + u(". O Sistema será finalizado.");
        // The text is checked here by itself, and again below as what the two connections show the
        // user.
        EXPECT_EQ(mensagemArquivoInstalacao(ini), esperado);

        ScopedScriptedInterface local;
        Connection principal;
        preparaConexaoPrincipal(principal);
        EXPECT_THROW(principal.open(), AlreadyReportedError);
        EstadoModuloDados estado;
        Connection modulo;
        preparaConexaoModulo(modulo, estado);
        EXPECT_THROW(modulo.open(), AlreadyReportedError);
        // One message for each connection: the fault of the installation file is told in place of
        // the database's message and not in addition to it.
        ASSERT_EQ(local.messages.size(), 2);
        for (const auto &m : local.messages) {
            EXPECT_EQ(m.caption, QStringLiteral("Erro na Base de Dados"));
            EXPECT_EQ(m.text, esperado);
        }
        EXPECT_TRUE(local.terminate);
    }
    // A missing file is no fault of its own: its empty values lead to the database's message.
    QDir(ini).removeRecursively();
    // The last row left a folder, removed just above, so nothing has this name now. An empty text
    // means that there is nothing to tell about the file.
    EXPECT_EQ(mensagemArquivoInstalacao(ini), QString());
}

// The server refuses the suite's user with another password.
TEST_F(Instalacao, SenhaRecusadaPeloServidor)
{
    REQUER_SERVIDOR();
    teste::GuardaVariavel guarda("VARDEL_SENHA_BD");
    // The environment comes before the installation file, so this password is the one sent
    // whatever the file holds.
    qputenv("VARDEL_SENHA_BD", "nao-e-a-senha");
    escreveIni({ { "Ano", "2025" }, { "SO_Servidor", "LINUX" }, { "Servidor", servidorDeTeste() },
        { "Caminho_Base_Dados", bases } });
    // No database is made in this test: the server turns the login down before the file matters,
    // so the reason is the login and not a missing database.
    EXPECT_EQ(sondaBaseDados("LUMET2025.FDB", "D").motivo(), FalhaAbertura::LoginRecusado);
    Connection principal;
    preparaConexaoPrincipal(principal);
    EXPECT_THROW(principal.open(), AlreadyReportedError);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text,
        naoAbre(servidorDeTeste() + ":" + bases + "ARQ2025/LUMET2025.FDB", u("usuário ou senha recusados")));
}
