#include "os/process.h"

#include <fcntl.h>
#include <spawn.h>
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

std::filesystem::path programBeside(const std::string& name) {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

// A session of its own, so that the end of the starter's group is not its
// end; its standard streams go nowhere.
bool startDetached(const std::filesystem::path& program) {
  posix_spawn_file_actions_t streams;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&streams);
  posix_spawnattr_init(&attributes);
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_addopen(&streams, stream, "/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  }
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::string path = program.string();
  char* arguments[] = {path.data(), nullptr};
  pid_t child = 0;
  bool started = posix_spawn(&child, path.c_str(), &streams, &attributes, arguments, environ) == 0;
  posix_spawn_file_actions_destroy(&streams);
  posix_spawnattr_destroy(&attributes);
  return started;
}

void useBinaryStandardStreams() {}  // no translation here to begin with

}  // namespace ganvor::os
