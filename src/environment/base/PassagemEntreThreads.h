#pragma once
// Hand-overs between threads that go through Qt's own queues and waits (a thread pool's queue,
// a queued call, QThreadPool::waitForDone, QThread::wait). Qt's library is not built with
// ThreadSanitizer, so the order they give is invisible to it and every hand-over would read as a
// data race. Under ThreadSanitizer these mark that order: entrega where the work is handed over
// (everything done before it), recebe where it is taken (everything done after it); in other
// builds they are nothing.
//
//   PassagemEntreThreads::entrega(tarefa);   // before pool.start / invokeMethod
//   PassagemEntreThreads::recebe(tarefa);    // first thing in the task or the queued call
//
// A callable handed over whole (invokeMethod, QThreadPool::start, a queued connection's slot)
// is marked by wrapping it: its captures are read only after the hand-over is taken.
//
//   QMetaObject::invokeMethod(alvo, PassagemEntreThreads::marcada([this] { ... }), Qt::QueuedConnection);
//
// A thread whose end is waited for: acompanhaFim(thread) before it starts, and
// aguardaFim(thread) instead of thread->wait().

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <type_traits>
#include <utility>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VARDEL_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VARDEL_TSAN 1
#endif

#ifdef VARDEL_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace vardel
{

template <class F> class ChamadaMarcada;

class PassagemEntreThreads
{
public:
    static constexpr bool ativa =
#ifdef VARDEL_TSAN
        true;
#else
        false;
#endif

    static void entrega([[maybe_unused]] const void *marca)
    {
#ifdef VARDEL_TSAN
        __tsan_release(const_cast<void *>(marca));
#endif
    }
    static void recebe([[maybe_unused]] const void *marca)
    {
#ifdef VARDEL_TSAN
        __tsan_acquire(const_cast<void *>(marca));
#endif
    }

    // The callable f, marked as handed over where Qt keeps it (the copy in its queue or its
    // pool's task) and taken where it is called or destroyed.
    template <class F> static ChamadaMarcada<std::decay_t<F>> marcada(F &&f)
    {
        return ChamadaMarcada<std::decay_t<F>>(std::forward<F>(f));
    }

    // Runs f on the thread of alvo and waits for it (Qt::BlockingQueuedConnection); what f did
    // is seen by what follows.
    template <class F> static void executaBloqueando(QObject *alvo, F &&f)
    {
        const char marca = 0;
        QMetaObject::invokeMethod(alvo, marcada([&f, &marca] {
            f();
            entrega(&marca);
        }),
            Qt::BlockingQueuedConnection);
        recebe(&marca);
    }

    // QWaitCondition::wait: Qt's library lets the mutex go and takes it again where
    // ThreadSanitizer does not see it (it sees the locks taken in our code only), so that it
    // would take the mutex for held by the waiting thread all along.
    static bool esperaCondicao(QWaitCondition &condicao, QMutex &mutex, QDeadlineTimer prazo)
    {
#ifdef VARDEL_TSAN
        __tsan_mutex_pre_unlock(&mutex, 0);
        __tsan_mutex_post_unlock(&mutex, 0);
#endif
        const bool acordou = condicao.wait(&mutex, prazo);
#ifdef VARDEL_TSAN
        __tsan_mutex_pre_lock(&mutex, 0);
        __tsan_mutex_post_lock(&mutex, 0, 0);
#endif
        return acordou;
    }

    // The thread's last steps (its finished signal, on the thread) are handed over to whoever
    // waits for it with aguardaFim. Before the thread starts.
    static void acompanhaFim(QThread *thread)
    {
        if constexpr (ativa)
            QObject::connect(
                thread, &QThread::finished, thread, [thread] { entrega(thread); }, Qt::DirectConnection);
    }
    static bool aguardaFim(QThread *thread)
    {
        const bool terminou = thread->wait();
        recebe(thread);
        return terminou;
    }
};

template <class F> class ChamadaMarcada
{
public:
    explicit ChamadaMarcada(F f)
        : m_f(std::move(f))
    {
        PassagemEntreThreads::entrega(this);
    }
    // NOLINTNEXTLINE(performance-noexcept-move-constructor): as the callable's own move
    ChamadaMarcada(ChamadaMarcada &&outra) noexcept(std::is_nothrow_move_constructible_v<F>)
        : m_f(std::move(outra.m_f))
    {
        PassagemEntreThreads::entrega(this);
    }
    ChamadaMarcada(const ChamadaMarcada &outra)
        : m_f(outra.m_f)
    {
        PassagemEntreThreads::entrega(this);
    }
    ChamadaMarcada &operator=(const ChamadaMarcada &) = delete;
    ChamadaMarcada &operator=(ChamadaMarcada &&) = delete;
    ~ChamadaMarcada() { PassagemEntreThreads::recebe(this); }

    // Taken first thing; what the call did is handed over again to whoever destroys it (a
    // blocking call's copy dies on the caller's thread).
    template <class... A> decltype(auto) operator()(A &&...args)
    {
        PassagemEntreThreads::recebe(this);
        struct AoFim {
            const void *marca;
            ~AoFim() { PassagemEntreThreads::entrega(marca); }
        } aoFim { this };
        return m_f(std::forward<A>(args)...);
    }

private:
    F m_f;
};

} // namespace vardel
