/*
 * Holds an error's text and fatal mark until Execute, which sends them as event parameters beside
 * the client's common ones, or does nothing once the client is gone.
 */
#include "analytics/TGoogleAnalyticsException.h"

namespace vardel
{

IGoogleException &TGoogleAnalyticsException::Description(const QString &Value)
{
    m_description = Value;
    return *this;
}

IGoogleException &TGoogleAnalyticsException::isFatal(bool Value)
{
    m_isFatal = Value;
    return *this;
}

void TGoogleAnalyticsException::Execute()
{
    const auto cliente = m_parent.lock();
    if (!cliente)
        return;
    ListaParametros params;
    cliente->PrepareParams(params);
    // Set after PrepareParams, so that nothing it writes can replace the event name.
    params.set(QStringLiteral("en"), QStringLiteral("error"));
    ListaParametros corpo;
    corpo.set(QStringLiteral("description"), m_description);
    corpo.set(QStringLiteral("fatal"), m_isFatal ? QStringLiteral("-1") : QStringLiteral("0"));
    cliente->SendRequest(params, corpo);
}

} // namespace vardel
