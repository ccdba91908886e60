/*
 * Shows a small frameless wait panel and ties the application's busy state to its visibility.
 * Showing it centres it and sets busy once; hiding or destroying it clears busy once, with
 * m_cursor recording whether this panel still holds it.
 */
#include "app/ui/JanelaAnexo_I.h"

#include "environment/base/UserInterface.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>

namespace vardel
{

JanelaAnexo_I::JanelaAnexo_I(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmAnexo_I"));
    // A QWidget subclass needs this attribute to paint its style sheet background.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("#FrmAnexo_I { background: #000080; border: 1px solid #00005A; }"
                       "QPushButton#SpeedButton1 { color: white; background: transparent; border: none;"
                       " font-weight: bold; font-size: 12pt; }"));
    setFixedSize(260, 64);
    SpeedButton1 = new QPushButton(QStringLiteral("Aguarde !!!"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(SpeedButton1);
}

JanelaAnexo_I::~JanelaAnexo_I()
{
    // By the time the base destructor hides the widget, this class's hideEvent is no longer
    // reached, so busy is released here.
    soltaCursor();
}

void JanelaAnexo_I::soltaCursor()
{
    // Makes a hide followed by destruction release only once.
    if (m_cursor) {
        m_cursor = false;
        userInterface().setBusy(false);
    }
}

void JanelaAnexo_I::showEvent(QShowEvent *event)
{
    // Centred over the owner (or the screen).
    const QWidget *dono = parentWidget();
    const QRect area = dono ? dono->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isValid())
        move(area.center() - rect().center());
    // A repeated show event without a hide between must not set busy twice.
    if (!m_cursor) {
        m_cursor = true;
        userInterface().setBusy(true);
    }
    QWidget::showEvent(event);
}

void JanelaAnexo_I::hideEvent(QHideEvent *event)
{
    soltaCursor();
    QWidget::hideEvent(event);
}

} // namespace vardel
