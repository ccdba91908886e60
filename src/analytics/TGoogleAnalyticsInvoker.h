#pragma once
// The invoker: runs the commands added to it, in order. A command builds its hit on the
// calling thread and hands the request to the client's senders, so Execute returns at once.

#include "analytics/IGoogleAnalytics.h"

#include <QList>

namespace vardel
{

class TGoogleAnalyticsInvoker : public IInvoker
{
public:
    IInvoker &Add(std::shared_ptr<ICommand> Value) override;
    void Execute() override;

private:
    QList<std::shared_ptr<ICommand>> m_comandos;
};

} // namespace vardel
