/*
 * Supplies the time and the client ids of the hits. Both sources can be replaced, and a mutex
 * guards the replacements.
 */
#include "analytics/IdentificadoresGA.h"

#include <QDateTime>
#include <QMutex>
#include <QRandomGenerator>

namespace vardel
{

namespace
{

QMutex g_mutex;
std::function<qint64()> g_relogio;
QRandomGenerator *g_gerador = nullptr;

QRandomGenerator &gerador()
{
    QMutexLocker trava(&g_mutex);
    // The generator is not owned and is used after the lock is released, so a replacement must
    // outlive its use.
    return g_gerador ? *g_gerador : *QRandomGenerator::global();
}

} // namespace

qint64 segundosGA()
{
    std::function<qint64()> relogio;
    {
        QMutexLocker trava(&g_mutex);
        // Copied so that the function runs without the mutex held.
        relogio = g_relogio;
    }
    if (relogio)
        return relogio();
    // The local clock reading taken as if it were UTC.
    const QDateTime agora = QDateTime::currentDateTime();
    // At 10:00 in UTC-3 this counts 10:00 UTC, 10800 seconds less than the real epoch time.
    return QDateTime(agora.date(), agora.time(), Qt::UTC).toSecsSinceEpoch();
}

void definirRelogioGA(std::function<qint64()> relogio)
{
    QMutexLocker trava(&g_mutex);
    g_relogio = std::move(relogio);
}

void definirGeradorGA(QRandomGenerator *g)
{
    QMutexLocker trava(&g_mutex);
    g_gerador = g;
}

QString clienteIdGA(qint64 segundos)
{
    QRandomGenerator &g = gerador();
    // bounded excludes its upper limit: the first digit is 1 to 7, the next nine are 0 to 8.
    QString id = QString::number(g.bounded(1, 8));
    for (int i = 0; i < 9; ++i)
        id += QString::number(g.bounded(0, 9));
    return id + QLatin1Char('.') + QString::number(segundos);
}

} // namespace vardel
