/*
 * Runs work on a pool thread while the calling interface thread keeps handling events, either in
 * the modal window or in a plain event loop. The setters store their values and pass them to the
 * window through onForm, which switches to the interface thread. In Start, the task catches any
 * exception and queues a completion back to this thread; that completion ends the window and the
 * loop. Then the final step runs and the exception, if any, is raised again.
 */
#include "filemanager/ui/TWait.h"

#include "environment/base/PassagemEntreThreads.h"
#include "filemanager/Sincroniza.h"
#include "filemanager/ui/TDialogs.h"
#include "filemanager/ui/TFrmWait.h"

#include <QEventLoop>
#include <QThreadPool>
#include <exception>
#include <memory>

namespace vardel
{

TWait::TWait(const QString &title)
    : m_form(new TFrmWait(TDialogs::MainWindow()))
{
    SetTitle(title);
}

TWait::~TWait()
{
    // Widgets must be deleted on the interface thread. If the window's parent has already
    // destroyed it, the QPointer is null and the delete does nothing.
    Synchronize([this] { delete m_form.data(); });
}

TFrmWait *TWait::Form() const
{
    return m_form.data();
}

void TWait::onForm(const std::function<void(TFrmWait &)> &change)
{
    vardel::Synchronize([&] {
        if (m_form)
            change(*m_form);
    });
}

TWait &TWait::SetTitle(const QString &title)
{
    m_title = title;
    onForm([&](TFrmWait &f) { f.SetTitle(title); });
    return *this;
}

TWait &TWait::SetSubTitle(const QString &subTitle)
{
    m_subTitle = subTitle;
    onForm([&](TFrmWait &f) { f.SetSubTitle(subTitle); });
    return *this;
}

TWait &TWait::SetMaxProgress(int max)
{
    m_max = max;
    onForm([&](TFrmWait &f) { f.SetMaxProgress(max); });
    return *this;
}

TWait &TWait::SetProgress(int position)
{
    m_position = position;
    onForm([&](TFrmWait &f) { f.SetProgress(position); });
    return *this;
}

TWait &TWait::Step()
{
    // Counts from the last position set, 0 at first, so the first Step without SetProgress shows
    // 1.
    return SetProgress(m_position + 1);
}

TWait &TWait::SetShowScreen(bool show)
{
    m_showScreen = show;
    return *this;
}

TWait &TWait::SetMainProcess(std::function<void()> process)
{
    m_main = std::move(process);
    return *this;
}

TWait &TWait::SetFinallyProcess(std::function<void()> process)
{
    m_finally = std::move(process);
    return *this;
}

void TWait::Synchronize(const std::function<void()> &work)
{
    vardel::Synchronize(work);
}

void TWait::Start(const std::function<void()> &process)
{
    const std::function<void()> work = m_main ? m_main : process;
    // What the pool task and this thread share; the task only posts to `loop` through it
    // while it is alive.
    struct Shared {
        std::exception_ptr error;
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    QPointer<QEventLoop> loopGuard(&loop);
    QPointer<TFrmWait> form = m_form;
    bool finished = false;
    QObject receiver; // lives on this (the interface) thread: the task's completion lands here

    QThreadPool::globalInstance()->start(
        PassagemEntreThreads::marcada([work, shared, &receiver, &finished, form, loopGuard] {
            // An exception must not leave a pool task, so it is kept here for Start to raise on
            // the calling thread.
            try {
                if (work)
                    work();
            } catch (...) {
                shared->error = std::current_exception();
            }
            // The queued call runs on the thread of receiver, where widgets may be touched and
            // finished needs no lock. It also waits for a running event loop, so work that ends at
            // once cannot call Finish before exec has begun.
            QMetaObject::invokeMethod(&receiver, PassagemEntreThreads::marcada([&finished, form, loopGuard] {
                finished = true;
                if (form)
                    form->Finish();
                if (loopGuard)
                    loopGuard->quit();
            }),
                Qt::QueuedConnection);
        }));

    if (m_showScreen && m_form) {
        // Drops a subtitle left from an earlier run and gives the title its large type back.
        m_form->SetSubTitle({});
        m_form->exec(); // ends through Finish()
    }
    // Without a window (or if it closed early) the loop turns until the task has reported.
    if (!finished)
        loop.exec();

    if (m_form)
        m_form->hide();
    // Comes before the rethrow, so that a failure of the work does not skip it.
    if (m_finally)
        m_finally();
    if (shared->error)
        std::rethrow_exception(shared->error);
}

} // namespace vardel
