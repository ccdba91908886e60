#pragma once

#include "relatorio/ReportDocument.h"

namespace vardel {

// Writes every page of the report to a PDF file (replaced only by a complete new file).
// Throws VardelError when the file cannot be written.
void gravaPdf(const ReportDocument &report, const QString &path, const QString &title = {});

}  // namespace vardel
