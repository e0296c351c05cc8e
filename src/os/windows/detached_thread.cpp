#include "os/detached_thread.h"

#include <process.h>
#include <windows.h>

#include <memory>

namespace ganvor::os {
namespace {

unsigned __stdcall runRoutine(void* routine) {
  std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(routine));
  (*owned)();
  return 0;
}

}  // namespace

bool startDetachedThread(std::function<void()> routine) {
  auto owned = std::make_unique<std::function<void()>>(std::move(routine));
  // _beginthreadex rather than CreateThread, so that the C runtime is set up for the thread.
  uintptr_t thread = _beginthreadex(nullptr, 0, runRoutine, owned.get(), 0, nullptr);
  if (thread == 0) return false;
  owned.release();  // the thread's now
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  return true;
}

}  // namespace ganvor::os
