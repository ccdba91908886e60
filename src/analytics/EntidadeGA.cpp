/*
 * Copies city and state from the data module's record, turning a missing record or an exception
 * into nullopt.
 */
#include "analytics/EntidadeGA.h"

#include "environment/modulodados/TDM.h"

namespace vardel
{

std::optional<EntidadeGA> EntidadeGA::doModuloDados()
{
    try {
        if (TDM *dm = DM(); dm && dm->CadCli)
            return EntidadeGA { dm->CadCli->CIDADE(), dm->CadCli->Estado() };
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace vardel
