#pragma once
// The bridge's use of the file manager: creating a register through it (console mode) and
// opening its window on a register and folder.

#include "ponte/TFluxoLUMET.h"

#include <QString>

namespace vardel
{

// A new register of this suite ("LUMET") with that origin, table and main-folder name,
// created with the manager's CreateRegister; (its main folder's id, its id).
RecordCadPasta criaCadastroPeloGerenciador(
    const QString &origem, const QString &tabela, const QString &nomePasta);
// The file manager's window (upload limit 5 MB) on the register and folder.
void abreGerenciadorNaPasta(const QString &idCadastro, const QString &idPasta);

} // namespace vardel
