// A thread of its own that nobody joins. On Windows it is the system's own
// thread: detaching a std::thread of the mingw-w64 runtime (winpthreads)
// that may have ended already races with the end of the thread, and under
// load now and then corrupted the heap (the memory of a running download
// worker was overwritten and the worker crashed, or threads vanished and the
// downloads waited for ever).
#pragma once

#include <functional>

namespace ganvor::os {

// False when no thread could be had; the routine then has not run.
bool startDetachedThread(std::function<void()> routine);

}  // namespace ganvor::os
