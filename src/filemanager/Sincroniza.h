#pragma once
// Running a piece of work on the interface thread.
//
//   Synchronize([&] { view.SetPathText(texto); });
//
// Called on the interface thread (or with no application object), the work runs at once.
// Called from any other thread, the work is handed to the interface thread and the caller
// waits until it has run; an exception it raises is raised again in the caller. The
// interface thread must then be running an event loop (the wait window's own loop, or the
// application's), otherwise the caller waits for ever: never hand work over while the
// interface thread is blocked waiting for this thread.

#include <functional>

namespace vardel
{

void Synchronize(const std::function<void()> &work);

// Whether the calling thread is the interface thread (true without an application object).
bool IsInterfaceThread();

} // namespace vardel
