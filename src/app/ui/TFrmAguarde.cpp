/*
 * Shows a small framed wait window and ties the application's wait cursor to its visibility.
 * Showing it raises the user interface's busy count once, and hiding or destroying it lowers the
 * count once; m_cursor remembers whether that share is still held. The progress bar is public and
 * starts at 0, and its value is left to the code that shows the window.
 */
#include "app/ui/TFrmAguarde.h"

#include "app/ui/TDMImg.h"
#include "environment/base/UserInterface.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vardel
{

TFrmAguarde::TFrmAguarde(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmAguarde"));
    setAttribute(Qt::WA_TranslucentBackground, false);
    setWindowOpacity(0.92);
    setFixedSize(380, 96);

    figura = new QLabel(this);
    figura->setObjectName(QStringLiteral("Image1"));
    figura->setPixmap(iconeVardel(QStringLiteral("aguarde")).pixmap(40, 40));
    titulo = new QLabel(QStringLiteral("  Aguarde..."), this);
    titulo->setObjectName(QStringLiteral("Label1"));
    QFont fonte = titulo->font();
    fonte.setPointSizeF(fonte.pointSizeF() * 1.35);
    fonte.setBold(true);
    titulo->setFont(fonte);
    titulo->setStyleSheet(QStringLiteral("color: #1F4E79;"));
    progresso = new QProgressBar(this);
    progresso->setObjectName(QStringLiteral("progresso"));
    progresso->setTextVisible(false);
    progresso->setFixedHeight(12);
    progresso->setValue(0);

    auto *direita = new QVBoxLayout;
    direita->addWidget(titulo);
    direita->addWidget(progresso);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(14);
    layout->addWidget(figura);
    layout->addLayout(direita, 1);
}

TFrmAguarde::~TFrmAguarde()
{
    // Needed for a window destroyed while visible: by the time QWidget's destructor hides it, this
    // class's hideEvent is no longer reached.
    soltaCursor();
}

void TFrmAguarde::soltaCursor()
{
    // Makes a second release harmless, as when hideEvent is followed by the destructor.
    if (m_cursor) {
        m_cursor = false;
        userInterface().setBusy(false);
    }
}

void TFrmAguarde::showEvent(QShowEvent *event)
{
    // Centred on the screen.
    if (QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    // Show events can repeat without a release between them; the flag keeps the count at one.
    if (!m_cursor) {
        m_cursor = true;
        userInterface().setBusy(true);
    }
    QWidget::showEvent(event);
}

void TFrmAguarde::hideEvent(QHideEvent *event)
{
    soltaCursor();
    QWidget::hideEvent(event);
}

void TFrmAguarde::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF4, 0xF8, 0xFC));
    p.setPen(QPen(QColor(0x1F, 0x4E, 0x79), 2));
    // The pen is 2 pixels wide and centred on its line, so the rectangle is moved in by 1 to keep
    // the frame from being cut off at the edge.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

} // namespace vardel
