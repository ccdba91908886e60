// The private runtime folder both programs set up when the session has none (root, cron):
// made once, mode 0700, never a link or a file planted in its place, and Qt then finds it
// without a warning.
#include "app/comum/PastaExecucao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vardel;

namespace
{

// Unsets XDG_RUNTIME_DIR for a test and puts the session's value back afterwards.
class SemPastaExecucao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tinha = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_valor = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(base.isValid());
        esperado = base.path() + QStringLiteral("/vardel-runtime-") + QString::number(getuid());
    }
    void TearDown() override
    {
        if (m_tinha)
            qputenv("XDG_RUNTIME_DIR", m_valor);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QTemporaryDir base;
    QString esperado;

private:
    bool m_tinha = false;
    QByteArray m_valor;
};

QStringList g_avisos;
void guardaAviso(QtMsgType, const QMessageLogContext &, const QString &texto)
{
    g_avisos << texto;
}

} // namespace

TEST_F(SemPastaExecucao, CriaPastaPrivadaEQtNaoAvisa)
{
    EXPECT_EQ(preparaPastaExecucao(base.path()), esperado);
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QFile::encodeName(esperado));
    const QFileInfo info(esperado);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                | QFile::ExeOther),
        QFile::Permissions());

    g_avisos.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(guardaAviso);
    const QString qt = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qInstallMessageHandler(anterior);
    EXPECT_EQ(qt, esperado);
    EXPECT_TRUE(g_avisos.isEmpty()) << g_avisos.join(QLatin1Char('\n')).toStdString();

    // A second start reuses it; a folder that became too open is closed again.
    QFile::setPermissions(esperado,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(preparaPastaExecucao(base.path()), esperado);
    EXPECT_FALSE(QFileInfo(esperado).permissions() & QFile::ReadOther);
}

TEST_F(SemPastaExecucao, NaoUsaLinkNemArquivoNoLugar)
{
    const QString alvo = base.path() + QStringLiteral("/alvo");
    ASSERT_TRUE(QDir().mkpath(alvo));
    ASSERT_TRUE(QFile::link(alvo, esperado));
    EXPECT_EQ(preparaPastaExecucao(base.path()), QString());
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));

    ASSERT_TRUE(QFile::remove(esperado));
    QFile arquivo(esperado);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    EXPECT_EQ(preparaPastaExecucao(base.path()), QString());
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
}

TEST_F(SemPastaExecucao, SessaoComPastaFicaComEla)
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.path()));
    EXPECT_EQ(preparaPastaExecucao(base.path()), QString());
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QFile::encodeName(base.path()));
    EXPECT_FALSE(QFileInfo::exists(esperado));
}
