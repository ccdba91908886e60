/*
 * Reads and writes the application texts under one mutex, and joins two of them for a hit.
 */
#include "analytics/TGoogleAppInfo.h"

namespace vardel
{

QString TGoogleAppInfo::le(const QString &campo) const
{
    QMutexLocker trava(&m_mutex);
    return campo;
}

IGoogleAppInfo &TGoogleAppInfo::grava(QString &campo, const QString &valor)
{
    QMutexLocker trava(&m_mutex);
    campo = valor;
    return *this;
}

void TGoogleAppInfo::PrepareParams(ListaParametros &Params) const
{
    // Uses the fields directly: the getters would lock this non-recursive mutex again and
    // deadlock.
    QMutexLocker trava(&m_mutex);
    Params.set(QStringLiteral("an"), m_appName + QLatin1Char(' ') + m_appVersion);
}

} // namespace vardel
