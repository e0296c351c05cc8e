/*
 * Runs a routine on a detached thread, and returns false when the thread cannot start.
 */
#include "os/detached_thread.h"

#include <system_error>
#include <thread>

namespace ganvor::os {

bool startDetachedThread(std::function<void()> routine) {
  try {
    std::thread(std::move(routine)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace ganvor::os
