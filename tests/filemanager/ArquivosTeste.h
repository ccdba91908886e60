#pragma once
// What the file-server client's tests share: the settings pointed at the fake files area on
// loopback, the server object released after each test, and a guard that fails the test on
// any Qt warning about objects and threads.
#include "filemanager/FileManager.Providers.Config.h"
#include "filemanager/FileManager.Providers.FileServer.h"
#include "support/AreaArquivosFalsa.h"
#include "support/QtPrinters.h"
#include "support/ServicoWendraFalso.h"
#include "workflow/Wendra.Config.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

namespace vardel::teste
{

inline QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Processes events until the condition holds or the time runs out.
template <typename F>
bool esperaAte(F condicao, int ms = 10000)
{
    QDeadlineTimer prazo(ms);
    while (!condicao()) {
        if (prazo.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

class TesteArquivos : public ::testing::Test
{
protected:
    AreaArquivosFalsa area; // before the service, which calls it until it stops
    ServicoWendraFalso servico;

    void SetUp() override
    {
        {
            QMutexLocker l(&trava());
            avisos().clear();
        }
        m_anterior = qInstallMessageHandler(&TesteArquivos::mensagem);
        servico.tratar(area.tratador());
        TWendraConfig::GetInstance().restaurarPadroes();
        TWendraConfig::GetInstance().setFilesServiceUser(QStringLiteral("servico"));
        TWendraConfig::GetInstance().setFilesServicePassword(QStringLiteral("senha-do-servico"));
        auto &c = TFileManagerConfig::instance();
        c.Reset();
        c.SetFileServerURL(servico.url() + QStringLiteral("api/files"));
        c.SetAuthServerURL(servico.url() + QStringLiteral("api/auth"));
        c.SetAccessToken(area.tokenAcesso());
        c.SetRefreshToken(area.tokenRenovacao());
    }
    void TearDown() override
    {
        TServer::Release();
        QCoreApplication::processEvents();
        qInstallMessageHandler(m_anterior);
        QMutexLocker l(&trava());
        for (const QString &a : avisos())
            ADD_FAILURE() << "aviso do Qt: " << a.toStdString();
        TFileManagerConfig::instance().Reset();
        TWendraConfig::GetInstance().restaurarPadroes();
    }

    // Requests of the files area (path without the prefix), in order.
    QStringList pedidos() const
    {
        QStringList l;
        for (const RequisicaoGravada &r : servico.requisicoes())
            l << QString::fromLatin1(r.metodo) + QLatin1Char(' ') + r.caminho.mid(QStringLiteral("/api/").size());
        return l;
    }

private:
    static QMutex &trava()
    {
        static QMutex m;
        return m;
    }
    static QStringList &avisos()
    {
        static QStringList l;
        return l;
    }
    static void mensagem(QtMsgType tipo, const QMessageLogContext &, const QString &texto)
    {
        if (tipo == QtDebugMsg || tipo == QtInfoMsg)
            return;
        if (texto.contains(QLatin1String("QObject")) || texto.contains(QLatin1String("thread"), Qt::CaseInsensitive)) {
            QMutexLocker l(&trava());
            avisos() << texto;
        }
    }
    QtMessageHandler m_anterior = nullptr;
};

} // namespace vardel::teste
