/*
 * Answers whether a hit is worth trying, through a replaceable probe that defaults to Qt's
 * reachability.
 */
#include "analytics/RedeDisponivel.h"

#include <QMutex>
#include <QNetworkInformation>

namespace vardel
{

namespace
{

QMutex g_mutex;
std::function<bool()> g_sonda;

bool sondaQt()
{
    // Being static, the load is attempted once; a failure is remembered and later calls report the
    // network as available.
    static const bool carregado
        = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation *info = carregado ? QNetworkInformation::instance() : nullptr;
    if (!info)
        return true;
    // Disconnected, Local and Site all count as no network.
    const auto estado = info->reachability();
    return estado == QNetworkInformation::Reachability::Online
        || estado == QNetworkInformation::Reachability::Unknown;
}

} // namespace

bool RedeDisponivel()
{
    std::function<bool()> sonda;
    {
        QMutexLocker trava(&g_mutex);
        sonda = g_sonda;
    }
    try {
        return sonda ? sonda() : sondaQt();
    } catch (...) {
        // A probe that throws counts as offline.
        return false;
    }
}

void definirSondaRede(std::function<bool()> sonda)
{
    QMutexLocker trava(&g_mutex);
    g_sonda = std::move(sonda);
}

} // namespace vardel
