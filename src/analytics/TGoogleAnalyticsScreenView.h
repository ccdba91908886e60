/*
 * Declares a builder that is also its own command: ScreenName fills it, Send returns it and
 * Execute sends through the weakly held client.
 */
#pragma once
// Screen-view builder: "en" = "screen_view"; event parameters "app_name" (the application
// name) and "screen_name".

#include "analytics/IGoogleAnalytics.h"

namespace vardel
{

class TGoogleAnalyticsScreenView : public IGoogleScreenView,
                                   public std::enable_shared_from_this<TGoogleAnalyticsScreenView>
{
public:
    explicit TGoogleAnalyticsScreenView(std::weak_ptr<IGoogleAnalytics> parent)
        : m_parent(std::move(parent))
    {
    }

    QString ScreenName() const override { return m_screenName; }
    IGoogleScreenView &ScreenName(const QString &Value) override;
    // Needs an owning shared_ptr, as shared_from_this throws without one.
    std::shared_ptr<ICommand> Send() override { return shared_from_this(); }
    void Execute() override;

private:
    std::weak_ptr<IGoogleAnalytics> m_parent;
    QString m_screenName;
};

} // namespace vardel
