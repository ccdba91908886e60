/*
 * Makes the application info and the hit builders, a new shared object on each call. The builders
 * keep the client they are given as a weak reference, so holding a builder does not keep the
 * client alive.
 */
#include "analytics/TGoogleAnalyticsFactory.h"

#include "analytics/TGoogleAnalyticsEvent.h"
#include "analytics/TGoogleAnalyticsException.h"
#include "analytics/TGoogleAnalyticsFirstVisit.h"
#include "analytics/TGoogleAnalyticsPageView.h"
#include "analytics/TGoogleAnalyticsScreenView.h"
#include "analytics/TGoogleAppInfo.h"

namespace vardel
{

std::shared_ptr<IGoogleAppInfo> TGoogleAnalyticsFactory::AppInfo()
{
    // The new info starts empty; a caller that sets texts on it must keep this same object to read
    // them back.
    return std::make_shared<TGoogleAppInfo>();
}

std::shared_ptr<IGoogleScreenView> TGoogleAnalyticsFactory::ScreeView(
    const std::shared_ptr<IGoogleAnalytics> &AParent)
{
    // The builder must be owned by a shared_ptr, because its Send calls shared_from_this.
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
