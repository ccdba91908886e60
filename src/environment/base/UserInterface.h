#pragma once
// The one door through which the program talks to its user: message boxes, questions,
// input boxes, file and folder dialogs, the report preview, the busy indicator and the
// request to end the program. The main window installs the Qt dialogs, vardel-cli the
// console, tests a scripted implementation; logic only ever calls userInterface().

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace vardel
{

class PaginasRelatorio; // a laid-out report (the report engine)

enum class MsgIcon { None, Information, Warning, Error, Question };

enum MsgButton : int {
    NoButton = 0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
};
using MsgButtons = int; // or-ed MsgButton values

class UserInterface
{
public:
    virtual ~UserInterface() = default;

    // Modal message box; returns the button that was pressed.
    virtual MsgButton messageBox(const QString &caption, const QString &text, MsgIcon icon,
        MsgButtons buttons = Ok, MsgButton defaultButton = Ok)
        = 0;
    // Input box; nullopt when cancelled.
    virtual std::optional<QString> inputBox(
        const QString &caption, const QString &prompt, const QString &initial = {})
        = 0;
    // File-open dialog; nullopt when cancelled. filter uses Qt's "Text (*.txt)" form.
    virtual std::optional<QString> openFile(
        const QString &caption, const QString &startPath, const QString &filter = {})
        = 0;
    // File-save dialog; nullopt when cancelled.
    virtual std::optional<QString> saveFile(
        const QString &caption, const QString &startPath, const QString &filter = {})
        = 0;
    // Folder dialog; nullopt when cancelled.
    virtual std::optional<QString> selectFolder(const QString &caption, const QString &startPath) = 0;
    // File-open dialog taking several existing files at once, in the dialog's order; nullopt
    // when cancelled. No dialog by default.
    virtual std::optional<QStringList> openFiles(
        const QString &caption, const QString &startPath, const QString &filter = {});
    // Opens a local file in the program the system associates with it; false when that failed.
    // By default the path is only announced with notice().
    virtual bool openDocument(const QString &path);
    // Opens an address in the default browser; false when that failed. By default the address
    // is only announced with notice(), with the value of any "key" parameter masked, since it
    // can sign the user in.
    virtual bool openUrl(const QString &url);
    // The error-list window ("Listagem de Erros"): the lines, modal, until the user closes it.
    virtual void showErrorList(const QStringList &lines) = 0;
    // Modal report preview; returns when the user closes it.
    virtual void previewReport(const PaginasRelatorio &report, const QString &title) = 0;
    // Wait cursor / busy indicator; calls nest.
    virtual void setBusy(bool busy) = 0;
    // Lets the user interface repaint during long work.
    virtual void processEvents() { }
    // A one-line notice that asks nothing of the user (no dialog): what the program did on
    // its own. Standard error by default.
    virtual void notice(const QString &line);
    // The program is asked to end once the current event returns.
    virtual void requestTermination() = 0;
    virtual bool terminationRequested() const = 0;
};

// The address with the value of every "key" query parameter replaced by "***", for showing it.
QString maskUrlKeys(const QString &url);

// The process-wide user interface. Defaults to the console implementation until one is set.
UserInterface &userInterface();
// Installs ui (not owned; nullptr restores the default). Returns the previous one.
UserInterface *setUserInterface(UserInterface *ui);

// Holds the busy indicator for a scope.
class BusyScope
{
public:
    BusyScope() { userInterface().setBusy(true); }
    ~BusyScope() { userInterface().setBusy(false); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

// Console user interface (vardel-cli): messages go to standard error as "<caption>: <text>",
// questions are answered by the preset answer (default No), dialogs answer nothing.
class ConsoleUserInterface : public UserInterface
{
public:
    ConsoleUserInterface() = default;
    // Messages go to err instead of the process's standard error (not owned).
    explicit ConsoleUserInterface(QTextStream *err)
        : m_err(err)
    {
    }

    MsgButton messageBox(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons,
        MsgButton defaultButton) override;
    std::optional<QString> inputBox(
        const QString &caption, const QString &prompt, const QString &initial) override;
    std::optional<QString> openFile(const QString &, const QString &, const QString &) override;
    std::optional<QString> saveFile(const QString &, const QString &, const QString &) override;
    std::optional<QString> selectFolder(const QString &, const QString &) override;
    void showErrorList(const QStringList &lines) override;
    void previewReport(const PaginasRelatorio &report, const QString &title) override;
    void setBusy(bool) override { }
    void notice(const QString &line) override { print(line); }
    void requestTermination() override { m_terminate = true; }
    bool terminationRequested() const override { return m_terminate; }

    // Answer to questions that offer Yes: Yes when true, otherwise No (or Cancel, or the only button).
    void setAnswerYes(bool yes) { m_answerYes = yes; }
    // Answers for input boxes, in order.
    void setInputAnswers(const QStringList &answers) { m_inputs = answers; }

private:
    void print(const QString &line);

    QTextStream *m_err = nullptr;
    bool m_terminate = false;
    bool m_answerYes = false;
    QStringList m_inputs;
};

} // namespace vardel
