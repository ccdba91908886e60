#pragma once
// The file window as the manager drives it. The manager knows the window only through this
// interface, so the core library links no widgets; the window library (filemanager/ui)
// implements it and registers a factory at start-up:
//
//   RegisterFileControlViewFactory([] { return std::make_unique<MinhaJanela>(); });
//
// Every method of IFileControlView and IUploadItem is called on the interface thread only.
// A window-mode manager asks the registered factory for its window; without a factory it
// raises VardelError.
//
// A frame's or an item's own callback may end in its removal (opening a folder refills the
// list; a wait-all upload removes every item it was given): the window frees them only once
// the current event has returned (deleteLater), and hands the manager a copy of its upload
// list. The callbacks never raise: what fails is shown through HandleResponse.

#include "filemanager/IFileManager.h"
#include "filemanager/IResponse.h"
#include "filemanager/TGrArquivo.h"
#include "filemanager/TPermissionSet.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vardel
{

// A row of the upload list: a local file waiting to be sent. The window owns it.
class IUploadItem
{
public:
    virtual ~IUploadItem() = default;
    // The record sent (shared with the background task that sends or compresses it).
    virtual std::shared_ptr<TGrArquivo> File() const = 0;
    // The name shown on the row (used in the messages about it).
    virtual QString DisplayName() const = 0;
    // Busy: a send or a compression uses the record, from the press of "Enviar" or
    // "Comprimir" until it failed, or, once sent, until the row is removed. A busy row takes
    // no second send and no edit of its record (its edit and remove images are hidden).
    virtual bool Busy() const = 0;
    virtual void SetBusy(bool busy) = 0;
    // Sending begins: busy indicator on, error text cleared.
    virtual void StartUpload() = 0;
    // Sending ended; sent: the OK mark, and the row leaves the list shortly after.
    virtual void EndUpload(bool sent) = 0;
    // The row's error text.
    virtual void ShowError(const QString &message) = 0;
    virtual bool FileCompressed() const = 0;
    virtual void SetFileCompressed(bool compressed) = 0;
    // The row's size text.
    virtual void SetSizeText(const QString &text) = 0;
    // Removes the row from the list through its delete callback; the item is freed.
    virtual void DeleteFile() = 0;
    // A QObject that lives exactly as long as the item: background completions are
    // delivered only while it exists.
    virtual QObject *Context() = 0;
};

// What the window calls back (set once by the manager).
struct FileControlCallbacks {
    std::function<void()> PreviousFolder;
    std::function<void()> CreateFolder;
    std::function<void()> RefreshFolder;
    std::function<QString()> GetNewFrameName;
    std::function<QString()> GetCurrentFolder;
    // "Enviar" and "Comprimir": the upload list in order and the wait-all flag; the window
    // shows the returned collector.
    std::function<IResponse(const QList<IUploadItem *> &, bool)> UploadFiles;
    std::function<IResponse(const QList<IUploadItem *> &, bool)> CompressFiles;
};

// A frame of the list panel, as handed back by AddFolderFrame/AddFileFrame: a QObject that
// lives exactly as long as the frame.
using FrameHandle = QObject *;

// Callbacks of a folder frame.
struct FolderFrameCallbacks {
    // Open: the folder id and the name shown.
    std::function<void(const QString &folderId, const QString &name)> OpenFolder;
    // Edit: the folder object already carrying the new "descr_pas"; done(true) when the
    // service took it (the frame then shows the new name), done(false) otherwise.
    std::function<void(const QJsonObject &folder, std::function<void(bool)> done)> EditFolder;
    // Delete: the folder id and the frame (removed by the manager on success).
    std::function<void(const QString &folderId, FrameHandle frame)> DeleteFolder;
};

// Callbacks of a file frame.
struct FileFrameCallbacks {
    // Download and open: the file id in decimal.
    std::function<void(const QString &fileId)> DownloadFile;
    // Edit: a copy of the record already carrying the new Descricao, and the frame; done
    // runs later on the interface thread, only while the frame exists, with whether the
    // service took it.
    std::function<void(std::shared_ptr<TGrArquivo> file, FrameHandle frame, std::function<void(bool)> done)>
        EditFile;
    // Delete: the file id in decimal and the frame (removed by the manager on success).
    std::function<void(const QString &fileId, FrameHandle frame)> DeleteFile;
};

class IFileControlView
{
public:
    virtual ~IFileControlView() = default;

    virtual void SetCallbacks(const FileControlCallbacks &callbacks) = 0;
    // Handed to new upload items.
    virtual void SetFilePermissions(const TFilePermissions &permissions) = 0;
    virtual void SetUploadWaitAll(bool waitAll) = 0;
    virtual void SetUploadFileViewMode(TViewMode mode) = 0;
    // Set: going back from the upload page refreshes the list.
    virtual void SetCanRefresh(bool canRefresh) = 0;

    // ---- The list page
    // Frees every frame of the list panel, from the last to the first.
    virtual void ClearList() = 0;
    // "Novo Arquivo" and "Nova Pasta" buttons.
    virtual void SetUploadVisible(bool visible) = 0;
    virtual void SetNovaPastaVisible(bool visible) = 0;
    // Whether a folder is open: until one is (a new window, a start that failed), "Novo
    // Arquivo" and "Nova Pasta" are disabled.
    virtual void SetFolderOpen(bool open) = 0;
    // A frame appended to the list panel, named `name`; returns its handle.
    virtual FrameHandle AddFolderFrame(
        const QString &name, const QJsonObject &folder, const FolderFrameCallbacks &callbacks)
        = 0;
    virtual FrameHandle AddFileFrame(
        const QString &name, std::unique_ptr<TGrArquivo> file, const FileFrameCallbacks &callbacks)
        = 0;
    // Frees a frame of the list panel (nothing when it is no longer there).
    virtual void RemoveFrame(FrameHandle frame) = 0;
    // The path label ("Arquivos > Notas") and the back image.
    virtual QString PathText() const = 0;
    virtual void SetPathText(const QString &text) = 0;
    virtual void SetBackVisible(bool visible) = 0;

    // ---- Talking to the user
    // Shows a collector (nothing for a quiet success); returns whether it is a success.
    virtual bool HandleResponse(const IResponse &response) = 0;
    // Yes/no question; true for yes.
    virtual bool Confirm(const QString &question) = 0;
    // The one-line input dialog ("Descrição"); nullopt when cancelled.
    virtual std::optional<QString> InputDescription(const QString &title, const QString &initial) = 0;
    // The modal wait window titled `title` while `work` runs on a pool thread; returns when
    // the work has ended, the window spinning its own event loop meanwhile (so the work may
    // Synchronize with this thread). An exception of the work is raised again here after
    // the window has closed.
    virtual void RunWait(const QString &title, std::function<void()> work) = 0;
    // Shows the window modally; returns when it is closed.
    virtual void ShowModal() = 0;
    // A QObject living as long as the window (context of background completions).
    virtual QObject *Context() = 0;
};

using FileControlViewFactory = std::function<std::unique_ptr<IFileControlView>()>;

// Installs the factory of file windows (an empty one removes it).
void RegisterFileControlViewFactory(FileControlViewFactory factory);
// Whether a factory is installed.
bool HasFileControlViewFactory();
// A new window from the installed factory; raises VardelError when none is installed.
std::unique_ptr<IFileControlView> NewFileControlView();

} // namespace vardel
