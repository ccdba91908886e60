#pragma once
// Hand-overs between threads that go through Qt's own queues and waits (a thread pool's queue,
// a queued call, QThreadPool::waitForDone). Qt's library is not built with ThreadSanitizer, so
// the order they give is invisible to it and every hand-over would read as a data race. Under
// ThreadSanitizer these mark that order: entrega where the work is handed over (everything done
// before it), recebe where it is taken (everything done after it); in other builds they are
// nothing.
//
//   PassagemEntreThreads::entrega(tarefa);   // before pool.start / invokeMethod
//   PassagemEntreThreads::recebe(tarefa);    // first thing in the task or the queued call

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VARDEL_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VARDEL_TSAN 1
#endif

#ifdef VARDEL_TSAN
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

namespace vardel
{

class PassagemEntreThreads
{
public:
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
};

} // namespace vardel
