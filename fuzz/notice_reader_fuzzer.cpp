// Reads fuzzed notice pages: whatever the deployer's page holds, the check
// decides, and any address it gives to open stands in the page as written.
#include <string_view>

#include "fuzz_input.h"
#include "os/codepage.h"
#include "startup/notice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ganvor;
  using fuzz::require;
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const NoticeDecision decision = readNotice(Bytes(data, data + size));
  switch (decision.outcome) {
    case NoticeDecision::Outcome::refuse: require(!decision.message.empty() && decision.address.empty()); break;
    case NoticeDecision::Outcome::newerVersion: break;
    case NoticeDecision::Outcome::goOn: require(decision.message.empty()); break;
  }
  if (!decision.address.empty()) require(page.find(os::gb18030ToUtf8(decision.address)) != std::string_view::npos);
  return 0;
}
