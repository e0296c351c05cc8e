// What the download threads hand to the thread that shows it, in the order
// handed over. A post never waits for the showing thread: the post that
// finds the queue empty calls the front end's wake function (a queued call
// to the window's thread, say), and the showing thread takes everything
// posted so far at once, or waits for it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace ganvor {

template <typename Item>
class StatusQueue {
 public:
  // The wake function runs on the posting thread, outside the queue's lock.
  explicit StatusQueue(std::function<void()> wake = {}) : wake_(std::move(wake)) {}

  void post(Item item) {
    bool wasEmpty = false;
    {
      std::lock_guard lock(lock_);
      wasEmpty = items_.empty();
      items_.push_back(std::move(item));
    }
    arrived_.notify_one();
    if (wasEmpty && wake_) wake_();
  }

  // Everything posted so far, in order; when nothing is there yet, waits up
  // to the given time for the first.
  std::deque<Item> takeAll(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
    std::unique_lock lock(lock_);
    arrived_.wait_for(lock, wait, [this] { return !items_.empty(); });
    std::deque<Item> taken;
    taken.swap(items_);
    return taken;
  }

 private:
  std::function<void()> wake_;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::deque<Item> items_;  // under lock_
};

}  // namespace ganvor
