/*
 * Brings message boxes and a fading notice to the interface thread from whatever thread asks for
 * them. The four box calls share one helper, which lays a dimming layer over the main window,
 * takes the answer from the program's user interface and then removes the layer. The notice goes
 * its own way: it is a separate small window driven by an animation group that closes it at the
 * end.
 */
#include "filemanager/ui/TDialogs.h"

#include "environment/base/UserInterface.h"
#include "filemanager/Sincroniza.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>

namespace vardel
{

TOverlay::TOverlay(QWidget *target)
    : QWidget(target)
{
    setObjectName(QStringLiteral("Overlay"));
    // The layer takes the mouse itself, so clicks do not reach the controls it covers.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setGeometry(target->rect());
    // A child is not told when its parent is resized, so the layer watches the parent's events.
    target->installEventFilter(this);
    raise();
    show();
}

bool TOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // The parent already has its new size when Resize arrives; the event is passed on so the
    // parent still handles it.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void TOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Alpha 110 of 255 is about 43% black, so the window stays readable underneath.
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}

namespace
{

QString caption()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Vardel") : name;
}

MsgButton box(const QString &message, MsgIcon icon, MsgButtons buttons, MsgButton defaultButton)
{
    MsgButton answer = defaultButton;
    // The lambda writes to locals of this function, so Synchronize must not return before it has
    // run.
    Synchronize([&] {
        QPointer<QWidget> dimmed = TDialogs::MainWindow();
        // The window may be destroyed while the box is up and takes its child layer with it; the
        // QPointer then reads null, and deleting null does nothing.
        QPointer<TOverlay> overlay = dimmed ? new TOverlay(dimmed) : nullptr;
        answer = userInterface().messageBox(caption(), message, icon, buttons, defaultButton);
        delete overlay.data();
    });
    return answer;
}

} // namespace

QWidget *TDialogs::MainWindow()
{
    // Widget calls need a QApplication; with a plain QCoreApplication, or none, there is no window
    // to find.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    // No window is active, for example while another program has the focus. Layers are skipped so
    // that one is never dimmed in turn.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow() && !qobject_cast<TOverlay *>(w))
            return w;
    return nullptr;
}

void TDialogs::Error(const QString &message)
{
    box(message, MsgIcon::Error, Ok, Ok);
}

void TDialogs::Warning(const QString &message)
{
    box(message, MsgIcon::Warning, Ok, Ok);
}

void TDialogs::Info(const QString &message)
{
    box(message, MsgIcon::Information, Ok, Ok);
}

bool TDialogs::Confirm(const QString &message)
{
    return box(message, MsgIcon::Question, Yes | No, Yes) == Yes;
}

// The returned pointer is good only until the notice closes: 250 + 3000 + 400 ms with the default
// stay and fading. Whoever keeps it longer needs a QPointer.
QWidget *TDialogs::TimerInfo(const QString &message, int stayMs)
{
    QWidget *result = nullptr;
    Synchronize([&] {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        auto *notice = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        notice->setObjectName(QStringLiteral("TimerInfo"));
        notice->setAttribute(Qt::WA_DeleteOnClose);
        // The notice must not take the focus from the control in use.
        notice->setAttribute(Qt::WA_ShowWithoutActivating);
        notice->setStyleSheet(QStringLiteral("#TimerInfo { background: #323130; border-radius: 4px; } QLabel "
                                             "{ color: white; padding: 10px 18px; }"));
        auto *layout = new QVBoxLayout(notice);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(message, notice);
        // Plain text shows a message containing markup characters literally.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setMaximumWidth(420);
        layout->addWidget(label);
        // The size has to be settled before the position is worked out from it.
        notice->adjustSize();
        QRect area;
        if (QWidget *main = MainWindow())
            area = main->frameGeometry();
        else if (const QScreen *screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        // Centred, 40 pixels above the bottom. In an area of 1000 × 600 at the origin, a notice of
        // 200 × 50 goes to x = 499 - 100 = 399 and y = 599 - 50 - 40 = 509.
        notice->move(area.center().x() - notice->width() / 2, area.bottom() - notice->height() - 40);
        // Platforms without window opacity (no display) only show it for its time.
        const bool fades = QGuiApplication::platformName() != QLatin1String("offscreen")
            && QGuiApplication::platformName() != QLatin1String("minimal");
        if (fades)
            notice->setWindowOpacity(0.0);
        notice->show();

        auto *group = new QSequentialAnimationGroup(notice);
        if (fades) {
            // With no start value an animation begins at the current opacity: 0.0 here, 0.95 for
            // the fade out.
            auto *in = new QPropertyAnimation(notice, "windowOpacity");
            in->setDuration(250);
            in->setEndValue(0.95);
            group->addAnimation(in);
        }
        group->addPause(stayMs);
        if (fades) {
            auto *out = new QPropertyAnimation(notice, "windowOpacity");
            out->setDuration(400);
            out->setEndValue(0.0);
            group->addAnimation(out);
        }
        // Closing frees the notice through WA_DeleteOnClose, and the group goes with it as its
        // child.
        QObject::connect(group, &QAbstractAnimation::finished, notice, &QWidget::close);
        group->start();
        result = notice;
    });
    return result;
}

} // namespace vardel
