#pragma once
// The drop area of the upload page: a white area filling its owner, with a picture and a line
// inviting the user to drop files there. Each local file dropped on it, in the order the drop
// lists them, goes to the add-file callback with its full path.

#include <QMargins>
#include <QWidget>
#include <functional>

namespace vardel
{

using TAddFile = std::function<void(const QString &path)>;

class TFrmDragDropArea : public QWidget
{
    Q_OBJECT
public:
    TFrmDragDropArea(QWidget *owner, TAddFile addFile);

    // The picture keeps its proportions inside the area less these margins.
    void ConfigureToProportionalImage(int left, int right, int top, int bottom);
    bool DragActive() const { return m_dragActive; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TAddFile m_addFile;
    bool m_proportional = false;
    QMargins m_margins;
    bool m_dragActive = false;
};

} // namespace vardel
