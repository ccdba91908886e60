#pragma once
// "vardel --arquivos --api URL --cadastro N [--pasta ID]": the file window alone, on a register
// of the workflow service's files area (and on one of its folders, or its main folder).

#include <QStringList>

namespace vardel
{

// Runs the file window on the program's arguments; returns the exit code (2 for arguments
// missing or repeated, 1 when the window could not be opened).
int AbreJanelaArquivos(const QStringList &argumentos);

} // namespace vardel
