#pragma once
// User interface for tests: records everything shown and answers from queues.

#include "environment/base/UserInterface.h"

#include <QList>
#include <deque>
#include <functional>

namespace vardel
{

class ScriptedUserInterface : public UserInterface
{
public:
    struct Message {
        QString caption;
        QString text;
        MsgIcon icon;
        MsgButtons buttons;
        MsgButton defaultButton;
    };

    // Queued answers. An empty queue answers: the default button, nullopt for dialogs.
    std::deque<MsgButton> buttonAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<std::optional<QString>> fileAnswers; // openFile and saveFile
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<std::optional<QStringList>> filesAnswers; // openFiles

    QList<Message> messages;
    QStringList dialogs; // "input:<caption>", "open:<caption>", "save:…", "folder:…"
    QStringList previews; // titles of previewed reports
    QList<QStringList> errorLists; // lines of each error-list window shown
    QStringList notices; // one-line notices
    QStringList openedDocuments; // paths given to openDocument
    QStringList openedUrls; // addresses given to openUrl
    const PaginasRelatorio *lastPreview = nullptr; // valid only during previewReport
    int busyDepth = 0;
    int busyCalls = 0;
    bool terminate = false;
    bool opens = true; // false: openDocument and openUrl fail (no program to open with)

    MsgButton messageBox(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons = Ok,
        MsgButton defaultButton = Ok) override
    {
        messages.append({ caption, text, icon, buttons, defaultButton });
        if (buttonAnswers.empty())
            return defaultButton;
        const MsgButton b = buttonAnswers.front();
        buttonAnswers.pop_front();
        return b;
    }
    std::optional<QString> inputBox(const QString &caption, const QString &, const QString &) override
    {
        dialogs << QLatin1String("input:") + caption;
        return take(inputAnswers);
    }
    std::optional<QString> openFile(const QString &caption, const QString &, const QString &) override
    {
        dialogs << QLatin1String("open:") + caption;
        return take(fileAnswers);
    }
    std::optional<QString> saveFile(const QString &caption, const QString &, const QString &) override
    {
        dialogs << QLatin1String("save:") + caption;
        return take(fileAnswers);
    }
    std::optional<QString> selectFolder(const QString &caption, const QString &) override
    {
        dialogs << QLatin1String("folder:") + caption;
        return take(folderAnswers);
    }
    std::optional<QStringList> openFiles(const QString &caption, const QString &, const QString &) override
    {
        dialogs << QLatin1String("openFiles:") + caption;
        std::optional<QStringList> v;
        if (!filesAnswers.empty()) {
            v.swap(filesAnswers.front());
            filesAnswers.pop_front();
        }
        return v;
    }
    bool openDocument(const QString &path) override
    {
        openedDocuments << path;
        return opens;
    }
    bool openUrl(const QString &url) override
    {
        openedUrls << url;
        return opens;
    }
    void showErrorList(const QStringList &lines) override { errorLists.append(lines); }
    void notice(const QString &line) override { notices << line; }
    void previewReport(const PaginasRelatorio &report, const QString &title) override
    {
        previews << title;
        lastPreview = &report;
        if (onPreview)
            onPreview(report);
        lastPreview = nullptr;
    }
    void setBusy(bool busy) override
    {
        busyDepth += busy ? 1 : -1;
        if (busy)
            ++busyCalls;
    }
    void requestTermination() override { terminate = true; }
    bool terminationRequested() const override { return terminate; }

    // Called while a report is "on screen", to inspect it.
    std::function<void(const PaginasRelatorio &)> onPreview;

    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }

private:
    static std::optional<QString> take(std::deque<std::optional<QString>> &q)
    {
        if (q.empty() || !q.front().has_value()) {
            if (!q.empty())
                q.pop_front();
            return std::nullopt;
        }
        QString v = *q.front();
        q.pop_front();
        return v;
    }
};

// Installs a scripted interface for the lifetime of the object.
class ScopedScriptedInterface : public ScriptedUserInterface
{
public:
    ScopedScriptedInterface()
        : m_previous(setUserInterface(this))
    {
    }
    ~ScopedScriptedInterface() override { setUserInterface(m_previous); }

private:
    UserInterface *m_previous;
};

} // namespace vardel
