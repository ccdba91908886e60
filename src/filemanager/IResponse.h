#pragma once
// The result collector's shared handle: operations of the file-server client and of the file
// manager return one instead of raising.

#include <memory>

namespace vardel
{

enum class TResponseType { Success, Error, Warning, Info };

class TResponse;
using IResponse = std::shared_ptr<TResponse>;

} // namespace vardel
