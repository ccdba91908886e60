#pragma once
// Custom-event builder: "en" = the action; the event parameters go as "ep.<name>". The
// parameters are copied when set, so the caller's list may go at once.

#include "analytics/IGoogleAnalytics.h"

namespace vardel
{

class TGoogleAnalyticsEvent : public IGoogleEvent, public std::enable_shared_from_this<TGoogleAnalyticsEvent>
{
public:
    explicit TGoogleAnalyticsEvent(std::weak_ptr<IGoogleAnalytics> parent)
        : m_parent(std::move(parent))
    {
    }

    QString Action() const override { return m_action; }
    IGoogleEvent &Action(const QString &Value) override;
    ListaParametros EventParams() const override { return m_params; }
    IGoogleEvent &EventParams(const ListaParametros &Value) override;
    IGoogleEvent &EventParam(const QString &Name, const QString &Value) override;
    std::shared_ptr<ICommand> Send() override { return shared_from_this(); }
    void Execute() override;

private:
    std::weak_ptr<IGoogleAnalytics> m_parent;
    QString m_action;
    ListaParametros m_params;
};

} // namespace vardel
