#include "os/process.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace ganvor::os {
namespace {

std::atomic<bool> stopping = false;  // lock-free, so a signal handler may set it
static_assert(std::atomic<bool>::is_always_lock_free);

void markStop(int) { stopping = true; }

}  // namespace

std::vector<std::string> utf8Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

void prepareConsole() {}  // terminals here take UTF-8 and the escapes already

bool isConsole(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

// SA_RESETHAND puts the system's own action back for the second request.
void catchStopRequests() {
  struct sigaction action = {};
  action.sa_handler = markStop;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool stopRequested() { return stopping; }

void stopHandled() {}

}  // namespace ganvor::os
