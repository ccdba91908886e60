/*
 * Collects the operating system and screen facts sent with the hits. atual is the entry point: it
 * prefers a replacement function and otherwise asks the machine through doSistema.
 */
#include "analytics/InfoSistemaGA.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutex>
#include <QScreen>
#include <QSysInfo>
#include <QThread>

namespace vardel
{

namespace
{

QMutex g_mutex;
std::function<InfoSistemaGA()> g_info;

} // namespace

InfoSistemaGA InfoSistemaGA::doSistema()
{
    InfoSistemaGA i;
    i.uap = QSysInfo::prettyProductName();
    i.uapv = QSysInfo::productVersion();
    int largura = 0, altura = 0, bits = 0;
    // The screen is asked on the interface thread only.
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // In a program without a QGuiApplication the cast gives null, and the zeros set above remain.
    if (app && QThread::currentThread() == app->thread()) {
        if (const QScreen *tela = QGuiApplication::primaryScreen()) {
            largura = tela->size().width();
            altura = tela->size().height();
            bits = tela->depth();
        }
    }
    // A 1920 by 1080 screen with depth 24 gives "1920x1080" here and "24-bits" below.
    i.sr = QStringLiteral("%1x%2").arg(largura).arg(altura);
    i.sd = QStringLiteral("%1-bits").arg(bits);
    return i;
}

InfoSistemaGA InfoSistemaGA::atual()
{
    std::function<InfoSistemaGA()> fonte;
    {
        QMutexLocker trava(&g_mutex);
        fonte = g_info;
    }
    // Runs on the copy, after the mutex is released, so the function may itself call
    // definirInfoSistemaGA.
    return fonte ? fonte() : doSistema();
}

void definirInfoSistemaGA(std::function<InfoSistemaGA()> info)
{
    QMutexLocker trava(&g_mutex);
    g_info = std::move(info);
}

} // namespace vardel
