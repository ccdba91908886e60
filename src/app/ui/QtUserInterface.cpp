/*
 * Puts messages, questions, file choices, error lists and report previews on screen as modal Qt
 * dialogs and turns the outcome into plain values. Each dialog takes its parent from owner() as it
 * opens and holds the caller until the user is done. A cancelled input or file dialog comes back
 * as nullopt. Beside the dialogs, m_busy counts nested wait-cursor requests and m_terminate
 * records that the program is to end.
 */
#include "app/ui/QtUserInterface.h"

#include "errors/ui/TFrmErro.h"
#include "relatorio/ui/PreviaRelatorio.h"

#include <QPlainTextEdit>

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace vardel
{

namespace
{
struct ButtonMap {
    MsgButton ours;
    QMessageBox::StandardButton qt;
};
// Read in both directions: from the requested flags to Qt's buttons, and from Qt's result back to
// a MsgButton.
const ButtonMap kButtons[] = {
    { Ok, QMessageBox::Ok },
    { Cancel, QMessageBox::Cancel },
    { Yes, QMessageBox::Yes },
    { No, QMessageBox::No },
    { Abort, QMessageBox::Abort },
    { Retry, QMessageBox::Retry },
    { Ignore, QMessageBox::Ignore },
};

// Message texts break lines with a lone carriage return; Qt wants line feeds.
QString paraTela(QString text)
{
    // Pairs go first, or the next step would make two line feeds of each: "a\r\nb\rc" has to end
    // up as three lines.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

// An open modal dialog comes first, so that a new one stacks on top of it. With null the dialog
// has no parent.
QWidget *QtUserInterface::owner()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    return nullptr;
}

MsgButton QtUserInterface::messageBox(
    const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons, MsgButton defaultButton)
{
    QMessageBox box(owner());
    box.setWindowTitle(caption);
    box.setText(paraTela(text));
    // A text that looks like HTML is shown as typed, not interpreted.
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::None:
        break;
    }
    QMessageBox::StandardButtons qtButtons;
    for (const ButtonMap &b : kButtons)
        if (buttons & b.ours)
            qtButtons |= b.qt;
    if (!qtButtons)
        qtButtons = QMessageBox::Ok;
    box.setStandardButtons(qtButtons);
    // Runs after setStandardButtons, because the button objects exist only from then on. Yes and
    // No with default No gives Sim and Não, with Não preselected; a default that is not among the
    // shown buttons is ignored.
    for (const ButtonMap &b : kButtons) {
        if (b.ours == defaultButton && (qtButtons & b.qt))
            box.setDefaultButton(b.qt);
        if (qtButtons & b.qt) {
            // Portuguese captions on the buttons.
            QAbstractButton *button = box.button(b.qt);
            switch (b.ours) {
            case Yes:
                button->setText(QStringLiteral("&Sim"));
                break;
            case No:
                button->setText(QStringLiteral("&Não"));
                break;
            case Cancel:
                button->setText(QStringLiteral("Cancelar"));
                break;
            case Abort:
                button->setText(QStringLiteral("Anular"));
                break;
            case Retry:
                button->setText(QStringLiteral("Repetir"));
                break;
            case Ignore:
                button->setText(QStringLiteral("Ignorar"));
                break;
            default:
                break;
            }
        }
    }
    const int result = box.exec();
    for (const ButtonMap &b : kButtons)
        if (result == b.qt)
            return b.ours;
    // Reached only when Qt's result is not in the table. A refusal is preferred, Cancel before No;
    // Ok is the last resort.
    return (buttons & Cancel) ? Cancel : ((buttons & No) ? No : Ok);
}

std::optional<QString> QtUserInterface::inputBox(
    const QString &caption, const QString &prompt, const QString &initial)
{
    bool ok = false;
    const QString text
        = QInputDialog::getText(owner(), caption, paraTela(prompt), QLineEdit::Normal, initial, &ok);
    // An empty text that was confirmed is still an answer and is returned as an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtUserInterface::openFile(
    const QString &caption, const QString &startPath, const QString &filter)
{
    const QString file = QFileDialog::getOpenFileName(owner(), caption, startPath, filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QStringList> QtUserInterface::openFiles(
    const QString &caption, const QString &startPath, const QString &filter)
{
    // getOpenFileNames takes existing files only.
    const QStringList files = QFileDialog::getOpenFileNames(owner(), caption, startPath, filter);
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

bool QtUserInterface::openDocument(const QString &path)
{
    // fromLocalFile keeps characters such as # and % as part of the path. True means only that the
    // system accepted the request.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtUserInterface::openUrl(const QString &url)
{
    // Strict parsing leaves a malformed address invalid instead of repairing it, and the result is
    // then false.
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

std::optional<QString> QtUserInterface::saveFile(
    const QString &caption, const QString &startPath, const QString &filter)
{
    const QString file = QFileDialog::getSaveFileName(owner(), caption, startPath, filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QString> QtUserInterface::selectFolder(const QString &caption, const QString &startPath)
{
    const QString dir = QFileDialog::getExistingDirectory(owner(), caption, startPath);
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

void QtUserInterface::showErrorList(const QStringList &lines)
{
    TFrmErro lista(owner());
    lista.Memo1->clear();
    lista.adicionaLinhas(lines);
    lista.exec();
}

void QtUserInterface::previewReport(const PaginasRelatorio &report, const QString &title)
{
    // The preview is modal; any wait cursor is lifted while it is on screen.
    const int busy = m_busy;
    // With m_busy at 2, the second pass restores the cursor. The loop after the preview raises the
    // count by 2 again, so the callers' pending setBusy(false) calls still match.
    while (m_busy > 0)
        setBusy(false);
    PreviaRelatorio preview(report, title, owner());
    preview.exec();
    for (int i = 0; i < busy; ++i)
        setBusy(true);
}

void QtUserInterface::setBusy(bool busy)
{
    // Only the steps from 0 to 1 and from 1 to 0 touch Qt's cursor stack, so nested calls share
    // one entry. A surplus setBusy(false) at zero does nothing.
    if (busy) {
        if (m_busy++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busy > 0) {
        if (--m_busy == 0)
            QApplication::restoreOverrideCursor();
    }
}

void QtUserInterface::processEvents()
{
    // Repaints and timers run, but clicks and keys stay queued, so no new command starts in the
    // middle of a long job.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtUserInterface::requestTermination()
{
    // Set at once, so that running code can see it through terminationRequested() before the loop
    // ends.
    m_terminate = true;
    // Like the suite's Application.Terminate: the loop ends once the current event returns.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

} // namespace vardel
