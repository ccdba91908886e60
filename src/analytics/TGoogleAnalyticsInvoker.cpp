/*
 * Keeps a list of commands that Execute walks without emptying, so a second Execute runs them
 * again.
 */
#include "analytics/TGoogleAnalyticsInvoker.h"

namespace vardel
{

IInvoker &TGoogleAnalyticsInvoker::Add(std::shared_ptr<ICommand> Value)
{
    // Null is skipped here because Execute calls the entries unchecked.
    if (Value)
        m_comandos.append(std::move(Value));
    return *this;
}

void TGoogleAnalyticsInvoker::Execute()
{
    for (const auto &comando : std::as_const(m_comandos))
        comando->Execute();
}

} // namespace vardel
