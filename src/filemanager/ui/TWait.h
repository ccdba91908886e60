#pragma once
// Runs a piece of work on a pool thread behind the modal wait window. Start returns only after
// the work and the final step have run; meanwhile the window spins its own event loop, so the
// work may hand things over to the interface thread (Synchronize) without a deadlock. Texts
// and progress may be set from the work's thread: they reach the window on the interface thread.
//
//   TWait("Enviando arquivos...").SetFinallyProcess([&] { lista->refresh(); }).Start([&] {
//       for (...) { wait.SetSubTitle(nome); ... }
//   });
//
// An exception of the work is raised again by Start, after the window has closed and the
// final step has run.

#include <QPointer>
#include <QString>
#include <functional>

namespace vardel
{

class TFrmWait;

class TWait
{
public:
    explicit TWait(const QString &title);
    ~TWait();
    TWait(const TWait &) = delete;
    TWait &operator=(const TWait &) = delete;

    TWait &SetTitle(const QString &title);
    TWait &SetSubTitle(const QString &subTitle);
    TWait &SetMaxProgress(int max);
    TWait &SetProgress(int position);
    TWait &Step();
    // Off: no window at all, Start still waits for the work (running the event loop).
    TWait &SetShowScreen(bool show);
    // Runs instead of the process given to Start when set.
    TWait &SetMainProcess(std::function<void()> process);
    // Runs on the interface thread after the work, whatever its outcome.
    TWait &SetFinallyProcess(std::function<void()> process);

    void Start(const std::function<void()> &process = {});

    // Runs work on the interface thread (directly there, waiting for it elsewhere).
    static void Synchronize(const std::function<void()> &work);

    TFrmWait *Form() const;

private:
    void onForm(const std::function<void(TFrmWait &)> &change);

    QPointer<TFrmWait> m_form;
    QString m_title, m_subTitle;
    int m_max = 100;
    int m_position = 0;
    bool m_showScreen = true;
    std::function<void()> m_main, m_finally;
};

} // namespace vardel
