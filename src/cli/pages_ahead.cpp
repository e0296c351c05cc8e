#include "cli/pages_ahead.h"

#include <algorithm>

#include "pipeline/link_recognition.h"
#include "text/conversion.h"

namespace ganvor {
namespace {

// Enough to cover an item's downloads at a distance, few enough that a
// long list never keeps many connections open.
constexpr std::size_t kPagesAhead = 4;

}  // namespace

PagesAhead::PagesAhead(const PlatformTable& platforms, const std::vector<std::string>& links) {
  for (const std::string& link : links) addresses_.push_back(recognizeItemLink(platforms, utf8ToLocal(link)).address);
}

PagesAhead::~PagesAhead() {
  ending_ = true;
  for (auto& [address, page] : pages_) page.wait();
}

void PagesAhead::fetchFrom(std::size_t index) {
  std::lock_guard lock(lock_);
  for (started_ = std::max(started_, index); started_ < std::min(addresses_.size(), index + kPagesAhead); ++started_) {
    const Text& address = addresses_[started_];
    if (address.empty()) continue;
    pages_.emplace(address, std::async(std::launch::async, [this, address] {
                     return fetchResponse(address, {kMaxPageBytes, &ending_});
                   }));
  }
}

FetchResponse PagesAhead::fetch(const Text& address) {
  std::future<FetchResponse> page;
  {
    std::lock_guard lock(lock_);
    auto found = pages_.find(address);
    if (found != pages_.end()) {
      page = std::move(found->second);
      pages_.erase(found);
    }
  }
  return page.valid() ? page.get() : fetchResponse(address);
}

}  // namespace ganvor
