#include "frontend/page_inbox.h"

#include <cstdio>

#include "os/file_system.h"
#include "text/conversion.h"

namespace ganvor {

namespace {

// Opens a handed page as a dropped one: with the address the browser showed,
// or, for a page file, the link the page names.
void openHandedPage(ItemPipeline& pipeline, const HandedPage& page) {
  if (!page.address.empty()) {
    pipeline.openPageOf(utf8ToLocal(page.address), page.page);
  } else {
    pipeline.openSavedPage(page.page);
  }
}

}  // namespace

std::unique_ptr<PageInbox> PageInbox::open(std::error_code& error, std::string_view channel) {
  std::unique_ptr<os::InstanceChannel> listening = os::InstanceChannel::listen(channel, error);
  if (listening == nullptr) return nullptr;
  return std::unique_ptr<PageInbox>(new PageInbox(std::move(listening)));
}

PageInbox::PageInbox(std::unique_ptr<os::InstanceChannel> channel)
    : channel_(std::move(channel)), receiver_([this] { receive(); }) {}

PageInbox::~PageInbox() {
  channel_->close();
  receiver_.join();
}

void PageInbox::receive() {
  while (std::optional<std::string> message = channel_->nextMessage(kLargestHandedMessage)) {
    if (std::optional<HandedPage> page = readHandedPage(*message)) pages_.post(std::move(*page));
  }
}

void PageInbox::setWake(std::function<void()> wake) {
  std::lock_guard lock(wakeLock_);
  wake_ = std::move(wake);
  wake_();
}

void PageInbox::wake() {
  std::lock_guard lock(wakeLock_);
  if (wake_) wake_();
}

void PageInbox::openInTurn(ItemPipeline& pipeline, const std::function<void()>& comeForward) {
  for (HandedPage& page : take()) {
    if (page.address.empty() && page.page.empty()) {
      comeForward();  // only the wish to see the window, which need not wait
    } else {
      waiting_.push_back(std::move(page));
    }
  }
  if (opening_) return;
  opening_ = true;
  while (!waiting_.empty() && pipeline.taskStatus() != TaskStatus::downloading) {
    HandedPage page = std::move(waiting_.front());
    waiting_.pop_front();
    comeForward();
    openHandedPage(pipeline, page);
  }
  opening_ = false;
}

std::vector<std::string> pageFileArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    if (!argument.starts_with("--")) files.push_back(argument);
  }
  return files;
}

std::vector<Bytes> readPageFiles(const std::vector<std::string>& files) {
  std::vector<Bytes> pages;
  for (const std::string& file : files) {
    if (std::optional<std::string> page = os::readFile(os::utf8Path(file))) {
      pages.emplace_back(page->begin(), page->end());
    } else {
      std::fprintf(stderr, "ganvor: %s cannot be read\n", file.c_str());
    }
  }
  return pages;
}

bool handToRunningWindow(const std::vector<Bytes>& pageFiles, std::string_view channel) {
  std::vector<Bytes> pages = pageFiles.empty() ? std::vector<Bytes>(1) : pageFiles;
  for (const Bytes& page : pages) {
    if (os::sendToInstance(channel, handedPageMessage({.page = page})) != os::Delivery::delivered) {
      return false;
    }
  }
  return true;
}

}  // namespace ganvor
