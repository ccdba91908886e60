// vardel-cli sisocp stopped half-way, as a real process: a signal while the balance triggers
// are off (or while the file is written) ends it with the triggers on again, the earlier file
// kept and the exit code of the signal; kill -9 leaves them off until the next command that
// opens the yearly database; the SISOCP file path is checked before the database is touched;
// and through the loopback server, two workstations at once: the second waits, then stops,
// and never switches the first one's triggers.

#include "ExecutaCli.h"
#include "app/demo/BaseDemo.h"
#include "environment/firebird/Query.h"
#include "environment/firebird/ServidorTeste.h"
#include "environment/instalacao/IniFile.h"
#include "environment/modulodados/EstadoModuloDados.h"
#include "support/NomeDoCaso.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace vardel;
using namespace Qt::StringLiterals;

namespace
{

using teste::roda;
using teste::Saida;

QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SisocpInterrompido : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        OpcoesBaseDemo o;
        o.diretorio = s_dir->path();
        o.ano = 2025;
        o.empenhos = 200;
        criaBaseDemo(o);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        m_arquivo = m_saida.filePath(u"Imp_LUMET.txt"_s);
        QFile f(m_arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ANTIGO\r\n");
    }

    static QString base() { return s_dir->filePath(u"ARQ2025/LUMET2025.FDB"_s); }
    // The database as the test reaches it: the file, or the server's path to it.
    static QString s_local;
    static QStringList consulta(const QString &sql)
    {
        ConnectionParams p;
        p.database = s_local.isEmpty() ? base() : s_local;
        p.password = senhaBaseDados();
        Connection c(p);
        c.open();
        Query q(c, sql);
        QStringList r;
        for (q.open(); !q.eof(); q.next())
            r << q.field(0).toString().trimmed();
        return r;
    }
    static QStringList gatilhosInativos()
    {
        return consulta(
            u"select trim(rdb$trigger_name) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0 "
            "and coalesce(rdb$trigger_inactive, 0) <> 0 order by 1"_s);
    }

    // vardel-cli sisocp of the first semester into m_arquivo, stopped at the pause named
    // (VARDEL_TESTE_PAUSA) once it says it is there.
    static void inicia(QProcess &p, const QStringList &args, const QString &pausa = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!pausa.isEmpty())
            env.insert(u"VARDEL_TESTE_PAUSA"_s, pausa);
        env.insert(u"VARDEL_ESPERA_TRAVAS"_s, u"1"_s);
        env.insert(u"LANG"_s, u"pt_BR.UTF-8"_s);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + u"/vardel-cli"_s,
            QStringList { u"--instalacao"_s, s_dir->path() } + args);
    }
    QStringList sisocp(const QString &arquivo) const
    {
        return { u"sisocp"_s, u"--semestre"_s, u"1"_s, u"--saida"_s, arquivo };
    }
    void iniciaPausado(QProcess &p, const QString &pausa)
    {
        inicia(p, sisocp(m_arquivo), pausa);
        ASSERT_TRUE(p.waitForStarted(10000));
        QElapsedTimer t;
        t.start();
        while (!m_err.contains(u"teste: pausa ("_s + pausa + u")"_s)) {
            ASSERT_LT(t.elapsed(), 120000) << m_err.toStdString();
            ASSERT_EQ(p.state(), QProcess::Running) << m_err.toStdString();
            p.waitForReadyRead(200);
            m_err += QString::fromUtf8(p.readAllStandardError());
        }
    }
    void termina(QProcess &p)
    {
        ASSERT_TRUE(p.waitForFinished(120000));
        m_err += QString::fromUtf8(p.readAllStandardError());
    }

    static QTemporaryDir *s_dir;
    QTemporaryDir m_saida;
    QString m_arquivo;
    QString m_err;
};
QTemporaryDir *SisocpInterrompido::s_dir = nullptr;
QString SisocpInterrompido::s_local;

struct CasoSinal {
    const char *nome;
    int sinal;
    int codigo;
    const char *pausa;
};

class SinalNaGeracao : public SisocpInterrompido, public ::testing::WithParamInterface<CasoSinal>
{
};

} // namespace

// The signal comes with the triggers off (or while the file is written): they are switched on
// before the process ends, the user is told, the earlier file stays.
TEST_P(SinalNaGeracao, ReligaOsGatilhosEMantemOArquivoAnterior)
{
    const CasoSinal &caso = GetParam();
    QProcess p;
    // The embedded engine holds the database for the child alone: it is looked at afterwards.
    iniciaPausado(p, QString::fromLatin1(caso.pausa));
    ASSERT_EQ(::kill(pid_t(p.processId()), caso.sinal), 0);
    termina(p);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << m_err.toStdString();
    EXPECT_EQ(p.exitCode(), caso.codigo) << m_err.toStdString();
    EXPECT_TRUE(m_err.contains(u"Geração interrompida; os gatilhos foram reativados.\n"_s))
        << m_err.toStdString();
    EXPECT_FALSE(m_err.contains(u"Arquivo criado com sucesso"_s)) << m_err.toStdString();
    EXPECT_EQ(gatilhosInativos(), QStringList());
    EXPECT_EQ(le(m_arquivo), QByteArray("ANTIGO\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Casos, SinalNaGeracao,
    ::testing::Values(CasoSinal { "SIGINT", SIGINT, 130, "gatilhos" },
        CasoSinal { "SIGTERM", SIGTERM, 143, "gatilhos" }, CasoSinal { "SIGHUP", SIGHUP, 129, "gatilhos" },
        CasoSinal { "SIGINT na gravação", SIGINT, 130, "gravacao" },
        CasoSinal { "SIGTERM na gravação", SIGTERM, 143, "gravacao" }),
    [](const ::testing::TestParamInfo<CasoSinal> &i) { return teste::nomeDoCaso(i.index, i.param.nome); });

// kill -9 cannot be answered: the triggers stay off until the next command that opens the
// yearly database, which switches them on and says so.
TEST_F(SisocpInterrompido, MortoComKill9DeixaOsGatilhosParaOProximoComando)
{
    QProcess p;
    iniciaPausado(p, u"gatilhos"_s);
    ASSERT_EQ(::kill(pid_t(p.processId()), SIGKILL), 0);
    termina(p);
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(gatilhosInativos().size(), 6);
    EXPECT_EQ(le(m_arquivo), QByteArray("ANTIGO\r\n"));

    // empenho-erro on the saved SISADI file: it opens the yearly database.
    const Saida s = roda({ u"--instalacao"_s, s_dir->path(), u"empenho-erro"_s, u"--linha"_s, u"2"_s });
    EXPECT_TRUE(s.err.contains(u"Gatilhos reativados (uma geração do SISOCP foi interrompida): "_s))
        << s.err.toStdString();
    EXPECT_EQ(gatilhosInativos(), QStringList());
}

// An output path that is a folder stops the command before a due date is filled.
TEST_F(SisocpInterrompido, SaidaQueEPastaNaoMudaABase)
{
    const auto vazios = [] { return consulta(u"select count(*) from DESPES where VENCI is null"_s); };
    {
        ConnectionParams cp;
        cp.database = base();
        Connection c(cp);
        c.open();
        c.execute(u"update DESPES set VENCI = null where SUBEM = 0 and VAPAG > 0 and PKEMP in "
                  "(select first 5 PKEMP from DESPES where SUBEM = 0 and VAPAG > 0 order by PKEMP)"_s);
    }
    const QStringList antes = vazios();
    const Saida s = roda({ u"--instalacao"_s, s_dir->path(), u"sisocp"_s, u"--semestre"_s, u"1"_s,
        u"--saida"_s, m_saida.path() });
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(u"Atenção: \""_s + m_saida.path() + u"\" é uma pasta"_s))
        << s.err.toStdString();
    EXPECT_FALSE(s.err.contains(u"O seguinte erro ocorreu"_s)) << s.err.toStdString();
    EXPECT_EQ(vazios(), antes);
}

// Two workstations through the server: while the first has the triggers off, a second run
// waits the time it was given and stops with the message, and a second program's start-up
// leaves the triggers alone; the first ends as usual, and then the second generates.
TEST_F(SisocpInterrompido, DuasEstacoesPeloServidor)
{
    REQUER_SERVIDOR();
    // The server runs as the user firebird: the installation is opened to it, and then
    // reached through it.
    for (const QString &pasta :
        { s_dir->path(), s_dir->filePath(u"ARQ2025"_s), s_dir->filePath(u"TABDEF"_s) })
        QFile::setPermissions(pasta, QFileDevice::Permissions(0x7777));
    for (const QString &arquivo : { base(), s_dir->filePath(u"TABDEF/TCE_PCASP.FDB"_s) })
        QFile::setPermissions(arquivo, QFileDevice::Permissions(0x6666));
    IniFile(s_dir->filePath(u"Lumet.ini"_s)).writeString(u"LUMET"_s, u"Servidor"_s, servidorDeTeste());
    s_local = servidorDeTeste() + u":"_s + base();
    struct Volta {
        ~Volta()
        {
            IniFile(s_dir->filePath(u"Lumet.ini"_s)).writeString(u"LUMET"_s, u"Servidor"_s, QString());
            s_local.clear();
        }
    } volta;

    QProcess primeira;
    iniciaPausado(primeira, u"gatilhos"_s);
    ASSERT_EQ(gatilhosInativos().size(), 6);

    const QString outro = m_saida.filePath(u"segunda.txt"_s);
    QProcess segunda;
    inicia(segunda, sisocp(outro));
    ASSERT_TRUE(segunda.waitForFinished(60000));
    const QString errSegunda = QString::fromUtf8(segunda.readAllStandardError());
    EXPECT_EQ(segunda.exitCode(), 1) << errSegunda.toStdString();
    EXPECT_TRUE(errSegunda.contains(
        u"Atenção: Outra estação está gerando o SISOCP desta base de dados; tente novamente em instantes."_s))
        << errSegunda.toStdString();
    EXPECT_FALSE(errSegunda.contains(u"Gatilhos reativados"_s)) << errSegunda.toStdString();
    EXPECT_FALSE(QFile::exists(outro));
    EXPECT_EQ(gatilhosInativos().size(), 6);

    QProcess inicio;
    inicia(inicio, { u"diagnostico"_s });
    ASSERT_TRUE(inicio.waitForFinished(60000));
    const QString errInicio = QString::fromUtf8(inicio.readAllStandardError());
    EXPECT_EQ(inicio.exitCode(), 0) << errInicio.toStdString();
    EXPECT_FALSE(errInicio.contains(u"Gatilhos reativados"_s)) << errInicio.toStdString();
    EXPECT_EQ(gatilhosInativos().size(), 6);

    ASSERT_EQ(::kill(pid_t(primeira.processId()), SIGTERM), 0);
    termina(primeira);
    EXPECT_EQ(primeira.exitCode(), 143) << m_err.toStdString();
    EXPECT_EQ(gatilhosInativos(), QStringList());

    inicia(segunda, sisocp(outro));
    ASSERT_TRUE(segunda.waitForFinished(120000));
    EXPECT_EQ(segunda.exitCode(), 0) << segunda.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(outro));
}
