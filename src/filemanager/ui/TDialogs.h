#pragma once
// The file manager's message boxes, through the program's user interface (so tests script
// them): Error, Warning, Info and Confirm dim the main window while the box is up; TimerInfo
// is a notice that fades in, stays a few seconds and fades out by itself. Any thread may call
// them: the box is always shown on the interface thread, and the caller waits for it.

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vardel
{

// A translucent black layer over a window while something else has the user's attention.
// It follows the window's size and goes with it.
class TOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit TOverlay(QWidget *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

class TDialogs
{
public:
    static void Error(const QString &message);
    static void Warning(const QString &message);
    static void Info(const QString &message);
    // Yes/No question; true for Yes.
    static bool Confirm(const QString &message);
    // The fading notice (no box, asks nothing). Returns it (it frees itself); nullptr without
    // a window system.
    static QWidget *TimerInfo(const QString &message, int stayMs = 3000);

    // The window dimmed while a box is shown: the active window, else the first visible
    // top-level window.
    static QWidget *MainWindow();
};

} // namespace vardel
