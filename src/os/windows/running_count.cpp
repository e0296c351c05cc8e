#include "os/running_count.h"

#include <windows.h>

namespace ganvor::os {

struct RunningCount::State {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE none = CONDITION_VARIABLE_INIT;
  int count = 0;
};

RunningCount::RunningCount() : state_(std::make_unique<State>()) {}
RunningCount::~RunningCount() = default;

void RunningCount::started() {
  AcquireSRWLockExclusive(&state_->lock);
  ++state_->count;
  ReleaseSRWLockExclusive(&state_->lock);
}

void RunningCount::ended() {
  AcquireSRWLockExclusive(&state_->lock);
  if (--state_->count == 0) WakeAllConditionVariable(&state_->none);
  ReleaseSRWLockExclusive(&state_->lock);
}

void RunningCount::waitUntilNone() {
  AcquireSRWLockExclusive(&state_->lock);
  while (state_->count != 0) SleepConditionVariableSRW(&state_->none, &state_->lock, INFINITE, 0);
  ReleaseSRWLockExclusive(&state_->lock);
}

}  // namespace ganvor::os
