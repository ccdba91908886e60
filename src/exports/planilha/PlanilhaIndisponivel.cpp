// Build without the LibreOffice SDK: there is no spreadsheet program to drive.
#include "exports/planilha/PlanilhaCalc.h"

namespace vardel
{

ProgramaPlanilha programaPlanilhaCalc(const OpcoesPlanilhaCalc &)
{
    // The error comes only when the returned function is called, so asking for the program
    // succeeds even in this build and the options have no effect.
    return []() -> std::shared_ptr<Planilha> {
        throw ExternalProgramError(
            QStringLiteral("Este programa foi instalado sem o programa de planilhas (LibreOffice Calc): "
                           "não é possível abrir a planilha de adiantamentos."));
    };
}

// This build starts no office, so there is nothing to end.
void encerraProgramaPlanilha() { }
bool programaPlanilhaTemJanela()
{
    return false;
}
bool programaPlanilhaAtivo()
{
    return false;
}

ConteudoCelula conteudoCelula(Planilha &, const QString &)
{
    throw VardelError(QStringLiteral("Programa de planilhas indisponível."));
}

} // namespace vardel
