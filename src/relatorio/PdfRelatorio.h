#pragma once

#include "relatorio/PaginasRelatorio.h"

namespace vardel
{

// Writes every page of the report to a PDF file (replaced only by a complete new file).
// Throws VardelError when the file cannot be written.
void gravaPdf(const PaginasRelatorio &report, const QString &path, const QString &title = {});

} // namespace vardel
