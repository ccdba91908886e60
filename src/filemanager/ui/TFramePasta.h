#pragma once
// A folder in the list page: folder picture, name, date, an empty size, and the edit and delete
// images shown while the mouse is over the row (each only with its permission). The name
// opens the folder with the open permission; without it the name is plain text.

#include "filemanager/IFileControlView.h"
#include "filemanager/ui/TFrameFileManagerBase.h"

#include <QJsonObject>

namespace vardel
{

class TFramePasta : public TFrameFileManagerBase
{
    Q_OBJECT
public:
    explicit TFramePasta(QWidget *owner = nullptr);

    // Takes the folder object ("cod_pas", "descr_pas", "dta_inc_pas", "alterar_pas", ...).
    void LoadFolderData(const QJsonObject &folder);
    const QJsonObject &Folder() const { return m_folder; }
    void SetCallbacks(const FolderFrameCallbacks &callbacks) { m_callbacks = callbacks; }
    // "cod_pas" as text.
    QString GetIdFolder() const;
    TFolderPermissions Permissions() const { return m_permissions; }

    QLabel *imgFolder;
    TClickLabel *lblName;
    QLabel *lblSize;
    QLabel *lblDate;
    TClickLabel *imgEdit;
    TClickLabel *imgDelete;

protected:
    void HoverChanged(bool hovered) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void open();
    void edit();

    QJsonObject m_folder;
    TFolderPermissions m_permissions;
    FolderFrameCallbacks m_callbacks;
};

// "dd/mm/yyyy" in local time of an ISO date or date-time text ("" when it is not one).
QString FormatListDate(const QString &isoText);

} // namespace vardel
