// The item pages of a list's next links, fetched a few at a time ahead of
// their turn, so that an item's page is there when its analysis asks.
#pragma once

#include <atomic>
#include <cstddef>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "pipeline/platform.h"
#include "text/text.h"
#include "web/fetch.h"

namespace ganvor {

class PagesAhead {
 public:
  // The links as given (UTF-8); those that name no item are never fetched.
  PagesAhead(const PlatformTable& platforms, const std::vector<std::string>& links);
  // Ends the fetches still under way and waits for them.
  ~PagesAhead();
  PagesAhead(const PagesAhead&) = delete;
  PagesAhead& operator=(const PagesAhead&) = delete;

  // Starts fetching the pages of the few links from the index on.
  void fetchFrom(std::size_t index);
  // The page at the item address: the one fetched ahead, or one fetched now.
  // From any thread.
  FetchResponse fetch(const Text& address);

 private:
  std::vector<Text> addresses_;  // by link; empty for a link that names no item
  std::size_t started_ = 0;      // the links before this one are on their way
  std::mutex lock_;
  std::multimap<Text, std::future<FetchResponse>> pages_;  // under lock_
  std::atomic<bool> ending_ = false;
};

}  // namespace ganvor
