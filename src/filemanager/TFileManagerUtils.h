#pragma once
// Obtaining file managers pointed at the workflow service (its address and the signed-in
// user's tokens, from TWendraConfig):
//
//   TGrCadastro cadastro = TFileManagerUtils::GetNewRegister(chave, "EMPENHO", "Empenho 12");
//   TFileManagerUtils::GetNew(5, true)->CreateRegister(cadastro);
//   TFileManagerUtils::GetNew(5, false)->Start(QString::number(cadastro.Id), QString());

#include "environment/tabelas/MemTable.h"
#include "filemanager/IFileManager.h"
#include "filemanager/IResponse.h"
#include "filemanager/TGrCadastro.h"

#include <QString>

namespace vardel
{

class TFileManagerUtils
{
public:
    // A register of this suite ("LUMET") with the origin, the table and the main folder's name.
    static TGrCadastro GetNewRegister(
        const QString &origin, const QString &table, const QString &mainFolderName);
    // A manager on the workflow service's files area with the signed-in user's tokens and an
    // upload limit of `megabytes`.
    static FileManagerRef GetNew(qint32 megabytes, bool console);
    // Creates a register (origin = originId, table = tableName) and returns its id.
    static QString GetNewIndex(const QString &tableName, const QString &originId, const QString &folderName);
    // The id of the register's main folder.
    static QString GetMainFolder(const QString &registerId);
    // Stores a register id in a field of a table and applies the table's changes to the
    // database (nothing for a blank index). While the table is being edited only the field is
    // set. The failures of applying land in the collector.
    static IResponse Save(
        const QString &index, MemTable &table, const QString &field, UpdateExecutor &executor);
};

} // namespace vardel
