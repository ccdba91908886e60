/*
 * Shows a dark strip while work runs elsewhere and closes it when told the work is done.
 * Construction builds the layout and starts the indicator, with subtitle and bar hidden until a
 * setter gives them something to show. The setters only change the child widgets, so they belong
 * on the interface thread. Finish and reject share m_finished: until Finish sets it, a close
 * request coming through reject is dropped.
 */
#include "filemanager/ui/TFrmWait.h"

#include "filemanager/ui/TDialogs.h"
#include "filemanager/ui/TFrameFileManagerBase.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace vardel
{

TFrmWait::TFrmWait(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmWait"));
    // Needed for the half-transparent fill in paintEvent to let the window behind show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(400, 110);
    setModal(true);

    aiWait = new TActivityIndicator(this, 44, Qt::white);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setStyleSheet(QStringLiteral("color: white; font-size: 14pt;"));
    lblTitle->setWordWrap(true);
    lblSubTitle = new QLabel(this);
    lblSubTitle->setStyleSheet(QStringLiteral("color: white; font-size: 9pt;"));
    lblSubTitle->setWordWrap(true);
    lblSubTitle->hide();
    pbProgress = new QProgressBar(this);
    pbProgress->setFixedHeight(5);
    pbProgress->setTextVisible(false);
    pbProgress->setStyleSheet(
        QStringLiteral("QProgressBar { background: rgba(255,255,255,40); border: none; }"
                       "QProgressBar::chunk { background: white; }"));
    pbProgress->hide();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(24, 10, 20, 10);
    row->setSpacing(20);
    row->addWidget(aiWait, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(lblTitle);
    texts->addWidget(lblSubTitle);
    texts->addStretch();
    row->addLayout(texts, 1);
    outer->addLayout(row, 1);
    outer->addWidget(pbProgress);
    aiWait->show();
    aiWait->Start();
}

void TFrmWait::SetTitle(const QString &title)
{
    lblTitle->setText(title);
}

void TFrmWait::SetSubTitle(const QString &subTitle)
{
    lblSubTitle->setText(subTitle);
    const bool shown = !subTitle.isEmpty();
    lblSubTitle->setVisible(shown);
    lblTitle->setStyleSheet(shown ? QStringLiteral("color: white; font-size: 11pt;")
                                  : QStringLiteral("color: white; font-size: 14pt;"));
    // setFixedHeight sets the minimum and maximum height together, so returning to a free height
    // means restoring both limits.
    if (shown)
        lblTitle->setFixedHeight(20);
    else
        lblTitle->setMinimumHeight(0), lblTitle->setMaximumHeight(QWIDGETSIZE_MAX);
}

void TFrmWait::SetMaxProgress(int max)
{
    pbProgress->setMaximum(max);
    pbProgress->show();
}

void TFrmWait::SetProgress(int position)
{
    pbProgress->setValue(position);
    pbProgress->show();
}

void TFrmWait::Finish()
{
    // Set before the visibility test, so a strip that is hidden when the work ends also accepts a
    // later reject.
    m_finished = true;
    if (isVisible())
        accept();
}

void TFrmWait::reject()
{
    // Escape or the window system cannot close it while the work runs.
    if (m_finished)
        QDialog::reject();
}

void TFrmWait::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 150));
}

void TFrmWait::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QRect area;
    // The strip can itself be what MainWindow returns, and it must not be centred on itself; the
    // primary screen is then used.
    if (QWidget *main = TDialogs::MainWindow(); main && main != this)
        area = main->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // rect() starts at 0,0, so subtracting its centre gives the top-left corner: over a 1000 by
    // 800 frame at 0,0 the centres are (499, 399) and (199, 54), which puts the strip at (300,
    // 345).
    move(area.center() - rect().center());
}

} // namespace vardel
