#pragma once
// A stored file in the list page: picture, description, size, date, and the edit and delete
// images shown while the mouse is over the row (each only with its permission). The name opens
// (downloads) the file with the download permission; without it the name is plain text.

#include "filemanager/IFileControlView.h"
#include "filemanager/ui/TFrameFileManagerBase.h"

#include <memory>

namespace vardel
{

// Column widths shared by the list rows and the list page's column header.
struct TListColumns {
    static constexpr int Picture = 44;
    static constexpr int Size = 110;
    static constexpr int Date = 110;
    static constexpr int Actions = 60;
    static constexpr int RowHeight = 40;
};

class TFrameArquivo : public TFrameFileManagerBase
{
    Q_OBJECT
public:
    explicit TFrameArquivo(QWidget *owner = nullptr);

    // Takes the record: description, size, date, picture and permissions come from it.
    void SetFile(std::unique_ptr<TGrArquivo> file);
    const TGrArquivo &File() const { return *m_file; }
    void SetCallbacks(const FileFrameCallbacks &callbacks) { m_callbacks = callbacks; }
    TFilePermissions Permissions() const { return m_permissions; }
    int ImageIndex() const { return m_imageIndex; }
    QString FileId() const { return QString::number(m_file->Id); }

    QLabel *imgFile;
    TClickLabel *lblName;
    QLabel *lblSize;
    QLabel *lblDate;
    TClickLabel *imgEdit;
    TClickLabel *imgDelete;

protected:
    void HoverChanged(bool hovered) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void download();
    void edit();

    std::unique_ptr<TGrArquivo> m_file;
    TFilePermissions m_permissions;
    FileFrameCallbacks m_callbacks;
    int m_imageIndex = -1;
};

// Helpers shared by the list rows.
namespace frames
{
TClickLabel *ImageButton(QWidget *parent, int figure, const QString &tip);
void HideKeepingPlace(QWidget *w);
} // namespace frames

} // namespace vardel
