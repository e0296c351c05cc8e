// How many threads of a kind still run, for a thread that waits until none
// does. Waits on the system's own lock and condition variable: under wine,
// the ones the mingw-w64 runtime builds std::condition_variable on now and
// then missed a wake-up, and the waiter slept for ever.
#pragma once

#include <memory>

namespace ganvor::os {

class RunningCount {
 public:
  RunningCount();
  ~RunningCount();
  RunningCount(const RunningCount&) = delete;
  RunningCount& operator=(const RunningCount&) = delete;

  void started();
  // The last one to end wakes whoever waits.
  void ended();
  // Returns once none runs.
  void waitUntilNone();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ganvor::os
