/*
 * Gathers an action and its parameters through chained setters, then on Execute lays the action
 * over the client's common parameters and passes the event parameters apart.
 */
#include "analytics/TGoogleAnalyticsEvent.h"

namespace vardel
{

IGoogleEvent &TGoogleAnalyticsEvent::Action(const QString &Value)
{
    m_action = Value;
    return *this;
}

IGoogleEvent &TGoogleAnalyticsEvent::EventParams(const ListaParametros &Value)
{
    m_params = Value;
    return *this;
}

IGoogleEvent &TGoogleAnalyticsEvent::EventParam(const QString &Name, const QString &Value)
{
    m_params.set(Name, Value);
    return *this;
}

void TGoogleAnalyticsEvent::Execute()
{
    const auto cliente = m_parent.lock();
    // The client is held weakly, so an event that outlives it is dropped.
    if (!cliente)
        return;
    ListaParametros params;
    cliente->PrepareParams(params);
    params.set(QStringLiteral("en"), m_action);
    cliente->SendRequest(params, m_params);
}

} // namespace vardel
