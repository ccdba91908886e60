#pragma once
// First-visit builder: "en" = "first_visit", then "dl" = page and "dt" = title.

#include "analytics/TGoogleAnalyticsPageView.h"

namespace vardel
{

class TGoogleAnalyticsFirstVisit : public TGooglePagina<IGoogleFirstVisit>
{
public:
    explicit TGoogleAnalyticsFirstVisit(std::weak_ptr<IGoogleAnalytics> parent)
        : TGooglePagina(std::move(parent), QStringLiteral("first_visit"))
    {
    }
};

} // namespace vardel
