// Pages handed to the window program while it runs, by the browser's host
// or by a second start of the program: a thread of the inbox waits on the
// user's window channel and queues each page; the window takes them on its
// own thread when woken, and treats each as a page dropped on it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "frontend/status_queue.h"
#include "handover/handed_page.h"
#include "os/instance_channel.h"
#include "pipeline/item_pipeline.h"

namespace ganvor {

class PageInbox {
 public:
  // Listens as the user's one window program, from the program's start so
  // that no sender waits for the window; nothing when another window program
  // listens already, or, with the error set, when the channel cannot be made.
  static std::unique_ptr<PageInbox> open(std::error_code& error, std::string_view channel = kWindowChannel);
  ~PageInbox();
  PageInbox(const PageInbox&) = delete;
  PageInbox& operator=(const PageInbox&) = delete;

  // From here on, a page arriving in an empty inbox calls `wake` on the
  // inbox's thread; it is called once now for the pages already there.
  void setWake(std::function<void()> wake);
  // The pages handed over so far, in order.
  std::deque<HandedPage> take() { return pages_.takeAll(); }
  // On the user-interface thread, when woken and whenever an item may have
  // ended: opens the pages handed over so far in order, each once no item
  // downloads, after bringing the window forward. A page handed over while
  // an item downloads waits for its end rather than meet the busy refusal.
  void openInTurn(ItemPipeline& pipeline, const std::function<void()>& comeForward);

 private:
  explicit PageInbox(std::unique_ptr<os::InstanceChannel> channel);
  void wake();
  void receive();

  std::unique_ptr<os::InstanceChannel> channel_;
  std::mutex wakeLock_;
  std::function<void()> wake_;  // under wakeLock_
  StatusQueue<HandedPage> pages_{[this] { wake(); }};
  std::deque<HandedPage> waiting_;  // the user-interface thread's
  bool opening_ = false;            // a page's analysis runs, which answers the window's events
  std::thread receiver_;
};

// The page files among the window program's arguments: those that are no option.
std::vector<std::string> pageFileArguments(const std::vector<std::string>& arguments);
// Their bytes, for the window program that runs; a file that cannot be read
// is said on the error stream and passed over.
std::vector<Bytes> readPageFiles(const std::vector<std::string>& files);

// Hands a second start's page files, or only the wish to see the window,
// to the window program that runs. False when none took them.
bool handToRunningWindow(const std::vector<Bytes>& pageFiles, std::string_view channel = kWindowChannel);

}  // namespace ganvor
