// The pipeline's view of a front end's main window, whatever its toolkit:
// the window is attached while it stands, and the download threads' texts
// reach it only then, under the lock that attaching and detaching take.
#pragma once

#include <mutex>

#include "pipeline/item_window.h"

namespace ganvor::frontend {

template <typename Window>
class AttachedItemWindow : public ItemWindow {
 public:
  void attach(Window* window) {
    std::lock_guard lock(lock_);
    window_ = window;
  }
  // The window is going: no status text is carried to it any more.
  void detach() { attach(nullptr); }

 protected:
  // On the user-interface thread, which also attaches and destroys the
  // window, so the window cannot change under the caller.
  Window* window() const { return window_; }
  // From any thread: runs the hand-over while the window stands.
  template <typename HandOver>
  void handOver(HandOver&& handOver) {
    std::lock_guard lock(lock_);
    if (window_ != nullptr) handOver(*window_);
  }

 private:
  std::mutex lock_;
  Window* window_ = nullptr;  // under lock_ for the download threads
};

}  // namespace ganvor::frontend
