#pragma once
// The file window: a list page (the folders and files of the current folder, as rows) and an
// upload page (a drop area and the list of local files waiting to be sent), one showing at a
// time, without tabs. The manager drives it through IFileControlView and hears from it through
// the callbacks it sets; RegistraJanelaArquivos() makes it the window of every window-mode
// file manager of the program.

#include "filemanager/IFileControlView.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace vardel
{

class TClickLabel;
class TFrameFileUpload;
class TFrmDragDropArea;
class TOverlay;

class TFrmFileControl : public QDialog, public IFileControlView
{
    Q_OBJECT
public:
    // owner: the window dimmed while this one is up (default: the program's main window); it
    // is not the Qt parent, the one who created the window frees it.
    explicit TFrmFileControl(QWidget *owner = nullptr);
    ~TFrmFileControl() override;

    // ---- IFileControlView
    void SetCallbacks(const FileControlCallbacks &callbacks) override { m_callbacks = callbacks; }
    void SetFilePermissions(const TFilePermissions &permissions) override { m_filePermissions = permissions; }
    void SetUploadWaitAll(bool waitAll) override { m_waitAll = waitAll; }
    void SetUploadFileViewMode(TViewMode mode) override { m_viewMode = mode; }
    void SetCanRefresh(bool canRefresh) override { m_canRefresh = canRefresh; }
    void ClearList() override;
    void SetUploadVisible(bool visible) override;
    void SetNovaPastaVisible(bool visible) override;
    void SetFolderOpen(bool open) override;
    FrameHandle AddFolderFrame(
        const QString &name, const QJsonObject &folder, const FolderFrameCallbacks &callbacks) override;
    FrameHandle AddFileFrame(
        const QString &name, std::unique_ptr<TGrArquivo> file, const FileFrameCallbacks &callbacks) override;
    void RemoveFrame(FrameHandle frame) override;
    QString PathText() const override;
    void SetPathText(const QString &text) override;
    void SetBackVisible(bool visible) override;
    bool HandleResponse(const IResponse &response) override;
    bool Confirm(const QString &question) override;
    std::optional<QString> InputDescription(const QString &title, const QString &initial) override;
    void RunWait(const QString &title, std::function<void()> work) override;
    void ShowModal() override;
    QObject *Context() override { return this; }

    // ---- The window's own operations
    void AddFileItem(const QString &path);
    void RemoveFileItem(TFrameFileUpload *item);
    void ShowListPage();
    void ShowUploadPage();
    const QList<TFrameFileUpload *> &UploadItems() const { return m_uploads; }
    // The list panel's rows, in order.
    QList<QWidget *> ListFrames() const;
    bool CanRefresh() const { return m_canRefresh; }
    bool UploadWaitAll() const { return m_waitAll; }
    QString ChooserFolder() const { return m_chooserFolder; }

    // The controls (named as the window's design names them).
    QStackedWidget *pclFileControl;
    QWidget *tabFilesList;
    QWidget *tabUploadFiles;
    QLabel *lblCurrentPath;
    QLabel *lblCurrentPath2;
    TClickLabel *imgPreviousFolder;
    TClickLabel *imgClose01;
    TClickLabel *imgBack;
    TClickLabel *imgClose02;
    QPushButton *btnUpload;
    QPushButton *btnNovaPasta;
    QPushButton *btnAnexar;
    QPushButton *btnEnviar;
    QPushButton *btnComprimir;
    QScrollArea *sbFileList;
    QWidget *pnlFileList;
    QWidget *pnlDragToUpload;
    QScrollArea *sbContentFiles;
    QWidget *pnlContentFiles;
    QLabel *lblNenhumArquivo;
    TFrmDragDropArea *DragDropArea;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeListPage();
    QWidget *makeUploadPage();
    void browse();
    void send(bool compress);
    QList<IUploadItem *> uploadList() const;
    void takeFrame(QWidget *frame);

    FileControlCallbacks m_callbacks;
    TFilePermissions m_filePermissions;
    TViewMode m_viewMode = TViewMode::LARGE;
    bool m_waitAll = false;
    bool m_canRefresh = false;
    QList<TFrameFileUpload *> m_uploads;
    QList<QPointer<QWidget>> m_listFrames;
    QVBoxLayout *m_listLayout = nullptr;
    QVBoxLayout *m_uploadLayout = nullptr;
    QString m_chooserFolder;
    QPointer<TOverlay> m_overlay;
    QPointer<QWidget> m_dimmed;
};

// Makes TFrmFileControl the window of the program's window-mode file managers. Programs that
// open the file manager call it once at start.
void RegistraJanelaArquivos();

} // namespace vardel
