#pragma once
// A row of the upload list: a local file waiting to be sent. It owns the record that is sent
// (shared with the background task that sends or compresses it), shows the file's picture,
// name, size and error, and its edit, remove and OK images and activity indicator.
//
//   auto *item = new TFrameFileUpload(panel);
//   item->LoadFileData("/home/ana/relatorio.pdf", "12", TViewMode::LARGE, AllFilePermissions());
//   item->SetDeleteFile([](TFrameFileUpload *f) { ... });

#include "filemanager/IFileControlView.h"
#include "filemanager/ui/TFrameFileManagerBase.h"

#include <functional>
#include <memory>

namespace vardel
{

class TFrameFileUpload;
using TDeleteUploadCallBack = std::function<void(TFrameFileUpload *)>;

class TFrameFileUpload : public TFrameFileManagerBase, public IUploadItem
{
    Q_OBJECT
public:
    static constexpr int LargeHeight = 50;
    static constexpr int SmallHeight = 30;

    explicit TFrameFileUpload(QWidget *owner = nullptr);

    // Fills the row and its record from a local file (see the header comment).
    void LoadFileData(const QString &path, const QString &folderId, TViewMode viewMode,
        const TFilePermissions &permissions);
    std::shared_ptr<TGrArquivo> GetFile() const { return m_file; }
    void SetDeleteFile(TDeleteUploadCallBack callback) { m_delete = std::move(callback); }
    void SetFolderId(const QString &folderId);
    TViewMode ViewMode() const { return m_viewMode; }
    int ImageIndex() const { return m_imageIndex; }

    // IUploadItem
    std::shared_ptr<TGrArquivo> File() const override { return m_file; }
    QString DisplayName() const override;
    bool Busy() const override { return m_busy; }
    void SetBusy(bool busy) override;
    void StartUpload() override;
    void EndUpload(bool sent) override;
    void ShowError(const QString &message) override;
    bool FileCompressed() const override { return m_compressed; }
    void SetFileCompressed(bool compressed) override { m_compressed = compressed; }
    void SetSizeText(const QString &text) override;
    void DeleteFile() override;
    QObject *Context() override { return this; }

    // The parts (tests and the window look at them).
    QLabel *imgFile;
    TClickLabel *lblFileName;
    QLabel *lblSize;
    QLabel *lblError;
    TClickLabel *imgEdit;
    TClickLabel *imgRemove;
    QLabel *imgOk;
    TActivityIndicator *aiUpload;

private:
    void editDescription();
    void applyLayout();

    std::shared_ptr<TGrArquivo> m_file;
    TDeleteUploadCallBack m_delete;
    TViewMode m_viewMode = TViewMode::LARGE;
    bool m_compressed = false;
    bool m_busy = false;
    bool m_sent = false;
    int m_imageIndex = -1;
};

} // namespace vardel
