#pragma once
// What the file-server client's tests share: the settings pointed at the fake files area on
// loopback, the server object released after each test, and a guard that fails the test on
// any Qt warning about objects and threads.
#include "filemanager/TFileManagerConfig.h"
#include "filemanager/TServer.h"
#include "support/AreaArquivosFalsa.h"
#include "support/AvisosQt.h"
#include "support/QtPrinters.h"
#include "support/ServicoWendraFalso.h"
#include "workflow/TWendraConfig.h"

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
template <typename F> bool esperaAte(F condicao, int ms = 10000)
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
        // Objects used across threads are what these tests look for.
        avisosQt.inicia([](const QString &texto) {
            return texto.contains(QLatin1String("QObject"))
                || texto.contains(QLatin1String("thread"), Qt::CaseInsensitive);
        });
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
        avisosQt.confere();
        TFileManagerConfig::instance().Reset();
        TWendraConfig::GetInstance().restaurarPadroes();
    }

    // Requests of the files area (path without the prefix), in order.
    QStringList pedidos() const
    {
        QStringList l;
        for (const RequisicaoGravada &r : servico.requisicoes())
            l << QString::fromLatin1(r.metodo) + QLatin1Char(' ')
                    + r.caminho.mid(QStringLiteral("/api/").size());
        return l;
    }

private:
    AvisosQt avisosQt;
};

} // namespace vardel::teste
