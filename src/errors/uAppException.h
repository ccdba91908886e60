#pragma once
// The application-wide exception handler.

#include <QString>

namespace vardel {

// The running program's file name, lower-cased, without its extension, trimmed.
QString NomeModulo();

}  // namespace vardel
