/*
 * Sends a screen name together with the application name, which is read from the client when
 * Execute runs and not when the builder is made.
 */
#include "analytics/TGoogleAnalyticsScreenView.h"

namespace vardel
{

IGoogleScreenView &TGoogleAnalyticsScreenView::ScreenName(const QString &Value)
{
    m_screenName = Value;
    return *this;
}

void TGoogleAnalyticsScreenView::Execute()
{
    // This strong reference keeps the client alive through the calls below.
    const auto cliente = m_parent.lock();
    if (!cliente)
        return;
    ListaParametros params;
    cliente->PrepareParams(params);
    params.set(QStringLiteral("en"), QStringLiteral("screen_view"));
    ListaParametros corpo;
    corpo.set(QStringLiteral("app_name"), cliente->AppInfo()->AppName());
    corpo.set(QStringLiteral("screen_name"), m_screenName);
    cliente->SendRequest(params, corpo);
}

} // namespace vardel
