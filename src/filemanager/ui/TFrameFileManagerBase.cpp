/*
 * Supplies the mouse behaviour and the spinner that the row frames are built on. Labels turn
 * press, release and hover into signals. The frame's enter and leave events meet in SetHovered,
 * which ignores repeats, recolours the row and then calls HoverChanged for the derived class. The
 * ring turns by a timer that repaints it.
 */
#include "filemanager/ui/TFrameFileManagerBase.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace vardel
{

TClickLabel::TClickLabel(QWidget *parent)
    : QLabel(parent)
{
}

void TClickLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // Accepting the press keeps it from the row and brings the matching release to this label.
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        // Letting go outside the label cancels the click.
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

// Qt sends the second press as this event, so m_pressed stays false and the release after it emits
// no further clicked.
void TClickLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked();
}

void TClickLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    m_hovered = true;
    emit hoverChanged(true);
}

void TClickLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    m_hovered = false;
    emit hoverChanged(false);
}

TActivityIndicator::TActivityIndicator(QWidget *parent, int size, QColor colour)
    : QWidget(parent)
    , m_timer(new QTimer(this))
    , m_size(size)
    , m_colour(colour)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer->setInterval(60);
    // A step of 30 degrees every 60 ms makes a full turn in 12 steps, or 720 ms.
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
    hide();
}

// Only the timer starts; showing and hiding the ring is left to the caller.
void TActivityIndicator::Start()
{
    m_timer->start();
}

void TActivityIndicator::Stop()
{
    m_timer->stop();
}

bool TActivityIndicator::Animating() const
{
    return m_timer->isActive();
}

void TActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An eighth of the size, at least 2: size 20 gives 2.5, size 8 gives 2. The circle is drawn
    // half a pen inside the edge so the stroke is not cut off.
    const qreal pen = qMax(2.0, m_size / 8.0);
    const QRectF r = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    QColor faint = m_colour;
    faint.setAlpha(50);
    p.setPen(QPen(faint, pen));
    p.drawEllipse(r);
    p.setPen(QPen(m_colour, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise; the minus sign makes the ring
    // turn clockwise. At 30 degrees the arc starts at -480 and spans 1600.
    p.drawArc(r, -m_angle * 16, 100 * 16);
}

TFrameFileManagerBase::TFrameFileManagerBase(QWidget *owner)
    : QFrame(owner)
{
    // Without this the palette's Window colour would not be painted behind the row.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, NormalColour());
    setPalette(pal);
    setAttribute(Qt::WA_Hover);
}

QColor TFrameFileManagerBase::BackgroundColour() const
{
    return palette().color(QPalette::Window);
}

void TFrameFileManagerBase::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    SetHovered(true);
}

void TFrameFileManagerBase::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    // Qt sends no leave to the row while the mouse moves over its parts: this is the mouse
    // leaving the row itself.
    SetHovered(false);
}

void TFrameFileManagerBase::SetHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    // The state and colour are set first, so an override of HoverChanged finds them up to date.
    m_hovered = hovered;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, hovered ? HoverColour() : NormalColour());
    setPalette(pal);
    HoverChanged(hovered);
}

void TFrameFileManagerBase::HoverChanged(bool) { }

void TFrameFileManagerBase::SetUnderline(QLabel *label, bool underline)
{
    QFont f = label->font();
    if (f.underline() != underline) {
        f.setUnderline(underline);
        label->setFont(f);
    }
}

} // namespace vardel
