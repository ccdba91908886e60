/*
 * Declares a factory without state of its own, whose results are typed as interfaces, so that
 * calling code needs no header of a concrete builder.
 */
#pragma once
// Factory of the analytics builders and of the application info.

#include "analytics/IGoogleAnalytics.h"

namespace vardel
{

class TGoogleAnalyticsFactory : public IGoogleAnalyticsFactory
{
public:
    std::shared_ptr<IGoogleAppInfo> AppInfo() override;
    // The name must stay spelled as in the interface, or the override no longer compiles.
    std::shared_ptr<IGoogleScreenView> ScreeView(const std::shared_ptr<IGoogleAnalytics> &AParent) override;
    std::shared_ptr<IGooglePageView> PageView(const std::shared_ptr<IGoogleAnalytics> &AParent) override;
    std::shared_ptr<IGoogleFirstVisit> FirstVisit(const std::shared_ptr<IGoogleAnalytics> &AParent) override;
    std::shared_ptr<IGoogleEvent> Event(const std::shared_ptr<IGoogleAnalytics> &AParent) override;
    std::shared_ptr<IGoogleException> Exception(const std::shared_ptr<IGoogleAnalytics> &AParent) override;
};

} // namespace vardel
