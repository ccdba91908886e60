#pragma once
// Shows a result collector to the user on a window (see TResponseHandler.h).

#include "filemanager/IResponse.h"

#include <memory>

namespace vardel
{

class IResponseHandler
{
public:
    virtual ~IResponseHandler() = default;
    // Shows the collector; true for a success.
    virtual bool HandleResponse(const IResponse &response) = 0;
};

using IResponseHandlerRef = std::shared_ptr<IResponseHandler>;

} // namespace vardel
