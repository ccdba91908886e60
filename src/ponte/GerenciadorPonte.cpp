/*
 * Gives the bridge two entries into the file manager, one creating a register without a window and
 * one opening the window, both with an upload limit of 5.
 */
#include "ponte/GerenciadorPonte.h"

#include "filemanager/TFileManagerUtils.h"

namespace vardel
{

RecordCadPasta criaCadastroPeloGerenciador(
    const QString &origem, const QString &tabela, const QString &nomePasta)
{
    TGrCadastro cadastro = TFileManagerUtils::GetNewRegister(origem, tabela, nomePasta);
    TFileManagerUtils::GetNew(5, true)->CreateRegister(cadastro);
    RecordCadPasta r;
    // Both ids are read from the object handed to CreateRegister, after that call.
    r.IdCad = cadastro.Id;
    r.IdPasta = cadastro.MainFolder.Id;
    return r;
}

void abreGerenciadorNaPasta(const QString &idCadastro, const QString &idPasta)
{
    TFileManagerUtils::GetNew(5, false)->Start(idCadastro, idPasta);
}

} // namespace vardel
