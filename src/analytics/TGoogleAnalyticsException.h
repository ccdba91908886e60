#pragma once
// Error builder: "en" = "error"; event parameters "description" and "fatal" (-1 when fatal,
// 0 when not, as the suite writes a Boolean in numeric form).

#include "analytics/IGoogleAnalytics.h"

namespace vardel
{

class TGoogleAnalyticsException : public IGoogleException,
                                  public std::enable_shared_from_this<TGoogleAnalyticsException>
{
public:
    explicit TGoogleAnalyticsException(std::weak_ptr<IGoogleAnalytics> parent)
        : m_parent(std::move(parent))
    {
    }

    QString Description() const override { return m_description; }
    IGoogleException &Description(const QString &Value) override;
    bool isFatal() const override { return m_isFatal; }
    IGoogleException &isFatal(bool Value) override;
    std::shared_ptr<ICommand> Send() override { return shared_from_this(); }
    void Execute() override;

private:
    std::weak_ptr<IGoogleAnalytics> m_parent;
    QString m_description;
    bool m_isFatal = false;
};

} // namespace vardel
