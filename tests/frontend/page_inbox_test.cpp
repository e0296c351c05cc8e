#include "frontend/page_inbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

namespace ganvor {
namespace {

TEST(PageInbox, ASecondStartHandsItsPagesToTheFirst) {
  const std::string channel = "inbox-test-" + std::to_string(std::random_device{}());  // no other run meets it
  EXPECT_FALSE(handToRunningWindow({Bytes{'a'}}, channel)) << "no window program runs yet";
  std::error_code error;
  std::unique_ptr<PageInbox> inbox = PageInbox::open(error, channel);
  ASSERT_NE(inbox, nullptr) << error.message();
  EXPECT_EQ(PageInbox::open(error, channel), nullptr);
  EXPECT_FALSE(error);

  std::atomic<int> wakes = 0;
  inbox->setWake([&] { ++wakes; });
  EXPECT_EQ(wakes, 1) << "woken once for what came before";
  ASSERT_TRUE(handToRunningWindow({Bytes{'<', 'a', '>'}, Bytes{'\n', 'b'}}, channel));
  ASSERT_TRUE(handToRunningWindow({}, channel));  // only the wish to see the window
  std::vector<HandedPage> pages;
  while (pages.size() < 3) {
    for (HandedPage& page : inbox->take()) pages.push_back(std::move(page));
  }
  EXPECT_GE(wakes, 2);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].page, (Bytes{'<', 'a', '>'}));
  EXPECT_EQ(pages[1].page, (Bytes{'\n', 'b'}));  // a page file may begin with a line end
  EXPECT_TRUE(pages[2].page.empty());
  for (const HandedPage& page : pages) EXPECT_EQ(page.address, "");
}

}  // namespace
}  // namespace ganvor
