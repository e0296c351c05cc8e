#include "frontend/status_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ganvor {
namespace {

using std::chrono::milliseconds;

// Several threads post at once: each thread's items arrive in its order, none
// is lost, and the showing side is woken exactly when a post found the queue
// empty, so it is never left unwoken with items waiting.
TEST(StatusQueue, PostsArriveInOrderAndEveryFirstPostWakesTheShowingSide) {
  std::atomic<int> wakes{0};
  StatusQueue<int> queue([&wakes] { ++wakes; });
  constexpr int kThreads = 4;
  constexpr int kEach = 2000;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&queue, t] {
      for (int i = 0; i < kEach; ++i) queue.post(t * kEach + i);
    });
  }
  std::vector<int> next(kThreads, 0);
  int taken = 0;
  int nonEmptyTakes = 0;
  while (taken < kThreads * kEach) {
    std::deque<int> items = queue.takeAll(milliseconds(1000));
    ASSERT_FALSE(items.empty()) << "a post went unseen";
    ++nonEmptyTakes;
    for (int item : items) {
      EXPECT_EQ(item % kEach, next[static_cast<std::size_t>(item / kEach)]++);
      ++taken;
    }
  }
  for (std::thread& poster : posters) poster.join();
  EXPECT_TRUE(queue.takeAll().empty());
  // Every take emptied the queue, so the next post after it woke anew.
  EXPECT_GE(wakes.load(), nonEmptyTakes);
  EXPECT_LE(wakes.load(), kThreads * kEach);
}

TEST(StatusQueue, ATakeWaitsForTheFirstPostOnlyAsLongAsAsked) {
  StatusQueue<std::string> queue;
  EXPECT_TRUE(queue.takeAll(milliseconds(10)).empty());
  std::thread poster([&queue] {
    std::this_thread::sleep_for(milliseconds(20));
    queue.post("下载完成");
  });
  std::deque<std::string> items = queue.takeAll(milliseconds(60000));
  poster.join();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items.front(), "下载完成");
}

}  // namespace
}  // namespace ganvor
