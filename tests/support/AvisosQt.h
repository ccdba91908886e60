#pragma once
// Catches Qt's messages while a test runs, from any thread, so that a test fails on a warning
// (a cross-thread use of an object among them) and can look at everything that was logged.
//
//   void SetUp() override { avisosQt.inicia(); }
//   void TearDown() override { avisosQt.confere(); }

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>
#include <functional>

#include <gtest/gtest.h>

namespace vardel::teste
{

class AvisosQt
{
public:
    // Which warnings fail the test; every warning when not set.
    using Filtro = std::function<bool(const QString &)>;

    void inicia(Filtro filtro = {})
    {
        {
            QMutexLocker l(&trava());
            estado() = {};
            estado().filtro = std::move(filtro);
        }
        m_anterior = qInstallMessageHandler(&AvisosQt::mensagem);
    }
    // Restores the previous handler and fails the running test on each warning caught.
    void confere()
    {
        qInstallMessageHandler(m_anterior);
        for (const QString &a : avisos())
            ADD_FAILURE() << "aviso do Qt: " << a.toStdString();
    }
    QStringList avisos() const
    {
        QMutexLocker l(&trava());
        return estado().avisos;
    }
    // Drops the warnings a test expects (e.g. the TLS layer's on a refused certificate).
    void esquece(const Filtro &esperado)
    {
        QMutexLocker l(&trava());
        estado().avisos.removeIf(esperado);
    }
    // Every message, debug included, in order.
    QStringList todas() const
    {
        QMutexLocker l(&trava());
        return estado().todas;
    }

private:
    struct Estado {
        Filtro filtro;
        QStringList avisos;
        QStringList todas;
    };
    static QMutex &trava()
    {
        static QMutex m;
        return m;
    }
    static Estado &estado()
    {
        static Estado e;
        return e;
    }
    static void mensagem(QtMsgType tipo, const QMessageLogContext &, const QString &texto)
    {
        QMutexLocker l(&trava());
        estado().todas << texto;
        if (tipo != QtDebugMsg && tipo != QtInfoMsg && (!estado().filtro || estado().filtro(texto)))
            estado().avisos << texto;
    }

    QtMessageHandler m_anterior = nullptr;
};

} // namespace vardel::teste
