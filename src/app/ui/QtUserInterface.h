/*
 * Declares the Qt implementation of the UserInterface calls, so that callers can ask for dialogs,
 * the wait cursor or the program's end through the base class. The object keeps no dialog between
 * calls; its only state is the termination flag and the wait-cursor count.
 */
#pragma once
// The user interface of the main program: Qt's modal dialogs, owned by the active window.

#include "environment/base/UserInterface.h"

class QWidget;

namespace vardel
{

class QtUserInterface : public UserInterface
{
public:
    MsgButton messageBox(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons,
        MsgButton defaultButton) override;
    std::optional<QString> inputBox(
        const QString &caption, const QString &prompt, const QString &initial) override;
    std::optional<QString> openFile(
        const QString &caption, const QString &startPath, const QString &filter) override;
    std::optional<QString> saveFile(
        const QString &caption, const QString &startPath, const QString &filter) override;
    std::optional<QString> selectFolder(const QString &caption, const QString &startPath) override;
    std::optional<QStringList> openFiles(
        const QString &caption, const QString &startPath, const QString &filter) override;
    bool openDocument(const QString &path) override;
    bool openUrl(const QString &url) override;
    void showErrorList(const QStringList &lines) override;
    void previewReport(const PaginasRelatorio &report, const QString &title) override;
    void setBusy(bool busy) override;
    void processEvents() override;
    void requestTermination() override;
    bool terminationRequested() const override { return m_terminate; }

private:
    // Looked up afresh for each dialog, since the active window changes while the program runs.
    static QWidget *owner();
    // Goes from false to true once and is not reset.
    bool m_terminate = false;
    // Number of setBusy(true) calls still open; never below zero.
    int m_busy = 0;
};

} // namespace vardel
