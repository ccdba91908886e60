/*
 * Creates the concrete objects behind the analytics interfaces, so that the client names only the
 * interfaces. Every call returns a new object: values set on one builder do not reach the next
 * hit. The hit builders receive the client they will work for, while the application data needs
 * none.
 */
#include "analytics/GA.Core.Factory.h"

#include "analytics/GA.Core.AppInfo.h"
#include "analytics/GA.Core.Event.h"
#include "analytics/GA.Core.Exception.h"
#include "analytics/GA.Core.FirstVisit.h"
#include "analytics/GA.Core.PageView.h"
#include "analytics/GA.Core.ScreenView.h"

namespace vardel
{

std::shared_ptr<IGoogleAppInfo> TGoogleAnalyticsFactory::AppInfo()
{
    // A caller that wants its settings to last must keep this pointer, as the client does in its
    // shared state.
    return std::make_shared<TGoogleAppInfo>();
}

std::shared_ptr<IGoogleScreenView> TGoogleAnalyticsFactory::ScreeView(
    const std::shared_ptr<IGoogleAnalytics> &AParent)
{
    return std::make_shared<TGoogleAnalyticsScreenView>(AParent);
}

std::shared_ptr<IGooglePageView> TGoogleAnalyticsFactory::PageView(
    const std::shared_ptr<IGoogleAnalytics> &AParent)
{
    return std::make_shared<TGoogleAnalyticsPageView>(AParent);
}

std::shared_ptr<IGoogleFirstVisit> TGoogleAnalyticsFactory::FirstVisit(
    const std::shared_ptr<IGoogleAnalytics> &AParent)
{
    return std::make_shared<TGoogleAnalyticsFirstVisit>(AParent);
}

std::shared_ptr<IGoogleEvent> TGoogleAnalyticsFactory::Event(const std::shared_ptr<IGoogleAnalytics> &AParent)
{
    return std::make_shared<TGoogleAnalyticsEvent>(AParent);
}

std::shared_ptr<IGoogleException> TGoogleAnalyticsFactory::Exception(
    const std::shared_ptr<IGoogleAnalytics> &AParent)
{
    return std::make_shared<TGoogleAnalyticsException>(AParent);
}

} // namespace vardel
