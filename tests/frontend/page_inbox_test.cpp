#include "frontend/page_inbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "os/instance_channel.h"
#include "platforms/platform_table.h"
#include "support/recording_window.h"
#include "support/test_server.h"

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

// A page handed over while an item downloads meets no busy refusal: it
// waits in the inbox and opens once that item has ended, the window coming
// forward for it then; the wish to see the window never waits.
TEST(PageInbox, APageHandedOverWhileAnItemDownloadsWaitsForItsEnd) {
  const std::string channel = "inbox-turn-" + std::to_string(std::random_device{}());
  std::error_code error;
  std::unique_ptr<PageInbox> inbox = PageInbox::open(error, channel);
  ASSERT_NE(inbox, nullptr) << error.message();

  std::mutex gateLock;
  std::condition_variable gateOpened;
  bool open = false;
  testing::TestServer server;
  server.routes().Get("/gate.jpg", [&](const httplib::Request&, httplib::Response& response) {
    std::unique_lock lock(gateLock);
    gateOpened.wait(lock, [&] { return open; });
    response.set_content("picture", "image/jpeg");
  });
  server.start();

  // Every analyser a stand-in whose item has one picture, behind the gate.
  PlatformTable platforms = platformTable();
  for (Platform& platform : platforms) {
    platform.analyse = [&server](ItemPipeline& item, const Text&, const Text&) {
      item.task().title = "item " + item.task().itemId;
      item.task().mainImageUrls = {server.origin() + "/gate.jpg"};
      item.addTaskRow();
    };
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ganvor-inbox-" + std::to_string(std::random_device{}()));
  auto window = std::make_shared<testing::RecordingWindow>();
  window->ticked = {.mainImages = true};
  window->directory = folder.string();
  ItemPipeline pipeline(window, platforms);
  int cameForward = 0;
  auto openPages = [&] { inbox->openInTurn(pipeline, [&] { ++cameForward; }); };
  auto handOver = [&](std::string_view address) {
    ASSERT_EQ(os::sendToInstance(channel, handedPageMessage({.address = std::string(address), .page = Bytes{'<'}})),
              os::Delivery::delivered);
  };

  // As each wake does, until the condition holds; a channel that lost a
  // message ends the wait after a generous while.
  auto openPagesUntil = [&](const std::function<bool()>& done) {
    for (int round = 0; round < 10000 && !done(); ++round) {
      openPages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };

  handOver("https://item.taobao.com/item.htm?id=1");
  ASSERT_TRUE(openPagesUntil([&] { return !window->rows.empty(); }));
  EXPECT_EQ(pipeline.taskStatus(), TaskStatus::downloading);
  handOver("https://item.taobao.com/item.htm?id=2");
  ASSERT_TRUE(handToRunningWindow({}, channel));
  ASSERT_TRUE(openPagesUntil([&] { return cameForward == 2; }));
  EXPECT_EQ(window->rows.size(), 1u) << "the second page waits";
  EXPECT_TRUE(window->messages.empty()) << window->messages.front();

  {
    std::lock_guard lock(gateLock);
    open = true;
  }
  gateOpened.notify_all();
  pipeline.waitForWorkers();
  openPages();  // as the window does once the item's last text is shown
  pipeline.waitForWorkers();
  ASSERT_EQ(window->rows.size(), 2u);
  EXPECT_EQ(window->rows[1].itemAddress, "https://item.taobao.com/item.htm?id=2");
  EXPECT_EQ(cameForward, 3);
  EXPECT_TRUE(window->messages.empty());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ganvor
