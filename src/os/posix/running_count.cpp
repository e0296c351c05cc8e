/*
 * Counts running tasks under a mutex, so that one thread can block until the count drops to zero.
 */
#include "os/running_count.h"

#include <condition_variable>
#include <mutex>

namespace ganvor::os {

struct RunningCount::State {
  std::mutex lock;
  std::condition_variable none;
  int count = 0;
};

RunningCount::RunningCount() : state_(std::make_unique<State>()) {}
RunningCount::~RunningCount() = default;

void RunningCount::started() {
  std::lock_guard lock(state_->lock);
  ++state_->count;
}

void RunningCount::ended() {
  std::lock_guard lock(state_->lock);
  // Each waiter wakes when the last running task ends; the predicate in waitUntilNone guards
  // against early wakeups.
  if (--state_->count == 0) state_->none.notify_all();
}

void RunningCount::waitUntilNone() {
  std::unique_lock lock(state_->lock);
  state_->none.wait(lock, [this] { return state_->count == 0; });
}

}  // namespace ganvor::os
