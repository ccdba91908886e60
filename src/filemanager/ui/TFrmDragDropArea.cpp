#include "filemanager/ui/TFrmDragDropArea.h"

#include "filemanager/ui/TDMImagens.h"
#include "filemanager/ui/TFileCatcher.h"

#include <QDragEnterEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace vardel
{

namespace
{
const QString kInvite = QStringLiteral("Arraste os arquivos para cá");
}

TFrmDragDropArea::TFrmDragDropArea(QWidget *owner, TAddFile addFile)
    : QWidget(owner)
    , m_addFile(std::move(addFile))
{
    setObjectName(QStringLiteral("FrmDragDropArea"));
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    if (owner) {
        setGeometry(owner->rect());
        owner->installEventFilter(this);
    }
}

void TFrmDragDropArea::ConfigureToProportionalImage(int left, int right, int top, int bottom)
{
    m_proportional = true;
    m_margins = QMargins(left, top, right, bottom);
    update();
}

bool TFrmDragDropArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void TFrmDragDropArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (TFileCatcher::LocalFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_dragActive = true;
    update();
}

void TFrmDragDropArea::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void TFrmDragDropArea::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    m_dragActive = false;
    update();
}

void TFrmDragDropArea::dropEvent(QDropEvent *event)
{
    m_dragActive = false;
    update();
    QStringList files;
    {
        TFileCatcher catcher(event); // finishes the drop when it goes
        for (int i = 0; i < catcher.FileCount(); ++i)
            files << catcher.GetFile(i);
    }
    for (const QString &file : files)
        if (m_addFile)
            m_addFile(file);
}

void TFrmDragDropArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect().adjusted(12, 12, -12, -12);
    QPen dash(m_dragActive ? QColor(0x0078D4) : QColor(0xC8C6C4), m_dragActive ? 2 : 1.5, Qt::DashLine);
    p.setPen(dash);
    p.setBrush(m_dragActive ? QColor(0xEF, 0xF6, 0xFC) : QColor(Qt::white));
    p.drawRoundedRect(area, 8, 8);

    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    const int textHeight = QFontMetrics(f).height();
    QRectF picture;
    if (m_proportional) {
        const QRect room = rect().marginsRemoved(m_margins).adjusted(0, 0, 0, -(textHeight + 12));
        const int side = qMax(0, qMin(room.width(), room.height()));
        picture = QRectF(room.center().x() - side / 2.0, room.center().y() - side / 2.0, side, side);
    } else {
        const int side = qMax(0, qMin(96, qMin(area.width(), area.height()) - textHeight - 40));
        picture = QRectF(area.center().x() - side / 2.0,
            area.center().y() - side / 2.0 - textHeight / 2.0 - 6, side, side);
    }
    QSvgRenderer(TDMImagens::Svg(TDMImagens::Figure::Drop)).render(&p, picture);
    p.setFont(f);
    p.setPen(QColor(0x605E5C));
    p.drawText(QRectF(area.left(), picture.bottom() + 8, area.width(), textHeight + 4),
        Qt::AlignHCenter | Qt::AlignTop, kInvite);
}

} // namespace vardel
