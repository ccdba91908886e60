#pragma once
// The file manager as its callers see it: a register's attachments in the files area of the
// workflow service, browsed, uploaded, compressed, renamed, downloaded and deleted.
//
//   FileManagerRef gerente = TFileManagerUtils::GetNew(5, false);   // window mode, 5 MB
//   gerente->AddFolderPermission(TFolderPermission::UPLOAD).SetUploadWaitAll(true);
//   gerente->Start(idCadastro, QString());                           // shows the window
//
// A console-mode manager serves only the operations that go straight to the service
// (registers, files, folders); the operations marked "window" need a window-mode manager
// and raise VardelError on a console-mode one.

#include "filemanager/IResponse.h"
#include "filemanager/TGrArquivo.h"
#include "filemanager/TGrCadastro.h"
#include "filemanager/TPermissionSet.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace vardel
{

class IUploadItem;

// How new upload items are drawn: full rows or compact ones.
enum class TViewMode { LARGE, SMALL };

// Where the files area keeps its database.
struct TConnectionSettings {
    QString Server;
    QString Port;
    QString Database;
};

class IFileManager
{
public:
    virtual ~IFileManager() = default;

    // ---- Settings (chainable)
    virtual IFileManager &AddFilePermission(TFilePermission permission) = 0;
    virtual IFileManager &AddFolderPermission(TFolderPermission permission) = 0;
    // The upload limit: megabytes x 1048577 bytes.
    virtual IFileManager &SetMaxFileSize(qint32 megabytes) = 0;
    virtual IFileManager &ClearPermissions() = 0;
    // window: the window's wait-all flag and the view mode of new upload items.
    virtual IFileManager &SetUploadWaitAll(bool waitAll) = 0;
    virtual IFileManager &SetUploadFileViewMode(TViewMode mode) = 0;

    // ---- Straight to the service
    virtual QString GetRegisterId() const = 0;
    virtual QList<TGrArquivo> GetFiles(const QString &registerId) = 0;
    // Creates the register on the service; the record takes the service's ids.
    virtual TGrCadastro &CreateRegister(TGrCadastro &record) = 0;
    virtual bool RegisterExists(const QString &registerId) = 0;
    virtual bool HasFiles(const QString &registerId) = 0;
    // GET "ping"; false on any failure, never raises.
    virtual bool Ping() = 0;
    // GET "configuracoes/conexao"; empty texts when it fails.
    virtual TConnectionSettings GetConnectionSettings() = 0;
    virtual bool DeleteFileById(qint64 fileId) = 0;
    virtual IResponse UploadFiles(const QList<TGrArquivo *> &files) = 0;
    virtual IResponse UploadFile(TGrArquivo &file) = 0;
    virtual QString GetMainFolderId(const QString &registerId) = 0;
    virtual IResponse MakeRelation(const QList<TGrCadastro> &registers, qint64 childRegisterId) = 0;
    virtual QList<TGrCadastro> InsertRegisterBatch(const QList<TGrCadastro> &registers) = 0;
    // A new record for a local file to go into the folder (the caller owns it).
    virtual std::unique_ptr<TGrArquivo> NewFile(const QString &path, qint64 folderId) = 0;
    virtual IResponse DeleteRegister(const QString &registerId) = 0;
    // The file's content (signatureLink: the download asks for the signature link).
    virtual QByteArray DownloadFile(qint64 fileId, bool signatureLink) = 0;
    virtual TGrArquivo GetFile(qint64 fileId) = 0;
    // Every file of the register into the folder; the collector gathers the failures.
    virtual IResponse DownloadFiles(const QString &registerId, const QString &targetFolder) = 0;

    // ---- The manager's own state
    // "Frame_1", "Frame_2", ... (each manager counts from 1).
    virtual QString GetNewFrameName() = 0;
    virtual QString GetCurrentFolder() const = 0;

    // ---- window: driving the file window (interface thread)
    virtual IResponse UploadFiles(const QList<IUploadItem *> &items, bool waitAll) = 0;
    virtual IResponse CompressFiles(const QList<IUploadItem *> &items, bool waitAll) = 0;
    virtual void DownloadFileView(const QString &fileId) = 0;
    virtual void RefreshFolder() = 0;
    virtual void CreateFolder() = 0;
    virtual void PreviousFolder() = 0;
    // Opens the register (and the folder, or the register's main folder when blank), then
    // shows the window modally.
    virtual void Start(const QString &registerId, const QString &folderId) = 0;
    // Creates the register (with the manager's folder permissions and upload limit on its
    // main folder), relates it to the parent register when one is given, opens its main
    // folder and shows the window modally.
    virtual void Start(TGrCadastro record, const QString &parentRegisterId) = 0;
};

using FileManagerRef = std::shared_ptr<IFileManager>;

} // namespace vardel
