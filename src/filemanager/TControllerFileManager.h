#pragma once
// The file manager's data: the register, the folders and the files of the current folder in
// three in-memory tables, filled from the files area of the service. Each operation that
// returns a collector gives it to its request, so the service's errors land in it.
//
// Column names are the service's JSON member names in upper case (the loader matches them
// without regard to case; rows are written back with lower-case names). Every table also
// has the hidden text columns "error" and "field", where the service's error rows land.
//
// The tables are touched by one flow at a time (the manager's), from whichever thread that
// flow runs on.

#include "environment/tabelas/MemTable.h"
#include "filemanager/IResponse.h"
#include "filemanager/TGrCadastro.h"
#include "filemanager/TPermissionSet.h"

#include <QString>

namespace vardel
{

// Base of the file manager's data modules: adds the "error" and "field" columns.
class TFileManagerController
{
public:
    virtual ~TFileManagerController() = default;

protected:
    // Closes the table and adds the hidden, optional text columns "error" (1000) and
    // "field" (100) when it lacks them.
    static void PrepareTable(MemTable &table);
};

class TControllerFileManager : public TFileManagerController
{
public:
    TControllerFileManager();

    MemTable mtCadastro { QStringLiteral("mtCadastro") };
    MemTable mtPastas { QStringLiteral("mtPastas") };
    MemTable mtArquivos { QStringLiteral("mtArquivos") };

    // GET "cadastros/<code>" into mtCadastro.
    IResponse GetRegister(const QString &registerCode);
    // GET "cadastros/<COD_CAD>/pastas?raiz=S" into mtPastas (404: no rows).
    IResponse GetMainFolder();
    // The sub-folders of a folder into mtPastas (none when sub-folders are not shown).
    IResponse GetSubFolders(const QString &folderId);
    // GET "pastas/<id>/arquivos" into mtArquivos (404: no rows).
    IResponse GetFiles(const QString &folderId);
    // Creates the register on the service and keeps it as the row of mtCadastro.
    IResponse CreateRegister(TGrCadastro &record);
    // Creates a folder under the parent; mtPastas then holds it as the service returns it.
    IResponse CreateFolder(
        const QString &parentFolderId, const QString &folderName, const TFolderPermissions &permissions);
    // Fills the current mtPastas row (being edited) with the name, the upload limit in
    // megabytes and the permission flags.
    void LoadFolder(const QString &folderName, const TFolderPermissions &permissions);
    // Downloads a file listed in mtArquivos into the private temporary folder and opens it.
    IResponse DownloadFile(const QString &fileId);
};

} // namespace vardel
