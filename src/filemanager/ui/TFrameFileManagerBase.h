#pragma once
// The common base of the file manager's row frames: a white row that turns light grey
// (#F3F2F1) while the mouse is over it or over any of its parts, and white again when it
// leaves. Also the small parts the rows are made of: a label that reports clicks and hover
// (names and images), and a spinning activity indicator.

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QWidget>

class QTimer;

namespace vardel
{

// A label that can be clicked: names that open something and the rows' images.
class TClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TClickLabel(QWidget *parent = nullptr);
    bool Hovered() const { return m_hovered; }

signals:
    void clicked();
    void doubleClicked();
    void hoverChanged(bool hovered);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_pressed = false;
    bool m_hovered = false;
};

// A small spinning ring shown while an item is being sent.
class TActivityIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit TActivityIndicator(QWidget *parent = nullptr, int size = 20, QColor colour = QColor(0x0078D4));
    void Start();
    void Stop();
    bool Animating() const;
    QSize sizeHint() const override { return { m_size, m_size }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_size;
    QColor m_colour;
    int m_angle = 0;
};

class TFrameFileManagerBase : public QFrame
{
    Q_OBJECT
public:
    static QColor HoverColour() { return QColor(0xF3, 0xF2, 0xF1); } // 15856371 as BGR
    static QColor NormalColour() { return QColor(Qt::white); }

    explicit TFrameFileManagerBase(QWidget *owner = nullptr);

    bool Hovered() const { return m_hovered; }
    QColor BackgroundColour() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The mouse came over the row (true) or left it (false).
    virtual void HoverChanged(bool hovered);
    void SetHovered(bool hovered);

    // The name label's font with or without underline.
    static void SetUnderline(QLabel *label, bool underline);

private:
    bool m_hovered = false;
};

} // namespace vardel
