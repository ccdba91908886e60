#pragma once
// The file manager (see IFileManager.h):
//
//   FileManagerRef console = TFileManager::New(true);    // no window: service operations
//   FileManagerRef janela = TFileManager::New(false);    // with the registered file window
//
// A window-mode manager is started once (the window is its own and is gone after it
// closes). Destroying a manager releases the file server object (its background work is
// waited for first), so the next use starts a new one.

#include "filemanager/IFileControlView.h"
#include "filemanager/IFileManager.h"
#include "filemanager/TPathControl.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>

namespace vardel
{

class TControllerFileManager;

class TFileManager : public IFileManager
{
public:
    // console: no window. Window mode takes its window from the registered factory (on the
    // interface thread) and raises VardelError when none is registered.
    static FileManagerRef New(bool console);
    ~TFileManager() override;

    IFileManager &AddFilePermission(TFilePermission permission) override;
    IFileManager &AddFolderPermission(TFolderPermission permission) override;
    IFileManager &SetMaxFileSize(qint32 megabytes) override;
    IFileManager &ClearPermissions() override;
    IFileManager &SetUploadWaitAll(bool waitAll) override;
    IFileManager &SetUploadFileViewMode(TViewMode mode) override;

    QString GetRegisterId() const override;
    QList<TGrArquivo> GetFiles(const QString &registerId) override;
    TGrCadastro &CreateRegister(TGrCadastro &record) override;
    bool RegisterExists(const QString &registerId) override;
    bool HasFiles(const QString &registerId) override;
    bool Ping() override;
    TConnectionSettings GetConnectionSettings() override;
    bool DeleteFileById(qint64 fileId) override;
    IResponse UploadFiles(const QList<TGrArquivo *> &files) override;
    IResponse UploadFile(TGrArquivo &file) override;
    QString GetMainFolderId(const QString &registerId) override;
    IResponse MakeRelation(const QList<TGrCadastro> &registers, qint64 childRegisterId) override;
    QList<TGrCadastro> InsertRegisterBatch(const QList<TGrCadastro> &registers) override;
    std::unique_ptr<TGrArquivo> NewFile(const QString &path, qint64 folderId) override;
    IResponse DeleteRegister(const QString &registerId) override;
    QByteArray DownloadFile(qint64 fileId, bool signatureLink) override;
    TGrArquivo GetFile(qint64 fileId) override;
    IResponse DownloadFiles(const QString &registerId, const QString &targetFolder) override;

    QString GetNewFrameName() override;
    QString GetCurrentFolder() const override;

    IResponse UploadFiles(const QList<IUploadItem *> &items, bool waitAll) override;
    IResponse CompressFiles(const QList<IUploadItem *> &items, bool waitAll) override;
    void DownloadFileView(const QString &fileId) override;
    void RefreshFolder() override;
    void CreateFolder() override;
    void PreviousFolder() override;
    void Start(const QString &registerId, const QString &folderId) override;
    void Start(TGrCadastro record, const QString &parentRegisterId) override;

    // Inner steps, driven by the window's frames.
    void OpenFolder(const QString &folderId, const QString &folderName);
    void LoadFolders();
    void LoadFiles();
    void DeleteFile(const QString &fileId, FrameHandle frame);
    void EditFile(std::shared_ptr<TGrArquivo> file, FrameHandle frame, std::function<void(bool)> done);
    void DeleteFolder(const QString &folderId, FrameHandle frame);
    void EditFolder(const QJsonObject &folder, std::function<void(bool)> done);

    TFilePermissions FilePermissions() const { return m_filePermissions; }
    TFolderPermissions FolderPermissions() const { return m_folderPermissions; }
    // window: the controller (its tables) and the window.
    TControllerFileManager *Controller() const { return m_controller.get(); }
    IFileControlView *View() const { return m_view.get(); }

private:
    explicit TFileManager(bool console);
    void CreateWindow();
    void RequireWindow(const char *operation) const;
    // Shows a collector on the window from any thread; returns whether it is a success.
    bool Show(const IResponse &response);
    // Runs a step started by the window (a button, a frame) and shows on the window what it
    // raised, so that no exception reaches the window's event handling.
    void Guard(const std::function<void()> &step);
    // The wait window around work; what the work raised is shown once the window closed.
    // Returns false when it raised.
    bool RunWaitShowing(const QString &title, const std::function<void()> &work);

    // Opens the register's main folder (mtPastas after GetMainFolder): adopts the register id
    // when asked and none is set, relates it to the parent register when one is given.
    bool OpenMainFolder(bool adoptRegisterId, const QString &parentRegisterId);
    void SetRegisterId(const QString &id);

    // One item of a wait-all transfer, read on the interface thread before the work starts.
    struct Transferencia {
        IUploadItem *item;
        QPointer<QObject> contexto;
        std::shared_ptr<TGrArquivo> arquivo;
        QString nome;
        bool ok = false;
        QString motivo;
    };
    static QList<Transferencia> Transferencias(const QList<IUploadItem *> &items);
    // Runs operacao on each record, one after another inside the wait window; each failure is
    // one line of resultado, falha filled with the item's name and the reason. False when the
    // wait itself raised (resultado then says why).
    bool TransfereUmAUm(QList<Transferencia> &lista, const IResponse &resultado, const QString &falha,
        const std::function<IResponse(TGrArquivo &)> &operacao);
    IResponse UploadFilesWithoutThread(const QList<IUploadItem *> &items);
    IResponse UploadFilesWithThread(const QList<IUploadItem *> &items);
    IResponse CompressFilesWithoutThread(const QList<IUploadItem *> &items);
    IResponse CompressFilesWithThread(const QList<IUploadItem *> &items);
    // The items that may start a transfer now (not busy with another one), in order.
    static QList<IUploadItem *> IdleItems(const QList<IUploadItem *> &items);

    bool m_console;
    std::unique_ptr<IFileControlView> m_view;
    std::unique_ptr<TControllerFileManager> m_controller;
    std::unique_ptr<TPathControl> m_path;
    std::atomic<int> m_frameCounter { 0 };
    mutable QMutex m_mutex; // the register id and the current folder id
    QString m_registerId;
    QString m_currentFolder;
    TFilePermissions m_filePermissions;
    TFolderPermissions m_folderPermissions;
};

} // namespace vardel
