#include "handover/handed_page.h"

#include <algorithm>
#include <cctype>

#include "pipeline/link_recognition.h"

namespace ganvor {

std::string handedPageMessage(const HandedPage& page) {
  std::string message = page.address + "\n";
  message.append(page.page.begin(), page.page.end());
  return message;
}

std::optional<HandedPage> readHandedPage(std::string_view message) {
  std::size_t lineEnd = message.find('\n');
  if (lineEnd == std::string_view::npos) return std::nullopt;
  std::string_view page = message.substr(lineEnd + 1);
  return HandedPage{.address = std::string(message.substr(0, lineEnd)), .page = Bytes(page.begin(), page.end())};
}

namespace {

// The host of an http or https address, lower-cased; empty for any other.
std::string hostOf(std::string_view address) {
  std::string lowered(address);
  std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  for (std::string_view scheme : {"https://", "http://"}) {
    if (lowered.starts_with(scheme)) {
      std::string rest = lowered.substr(scheme.size());
      std::string host = rest.substr(0, rest.find_first_of("/?#"));
      if (host.find('@') != std::string::npos) return {};  // no login part: it would hide the real host
      return host.substr(0, host.find(':'));
    }
  }
  return {};
}

}  // namespace

bool isItemPageAddress(const PlatformTable& platforms, std::string_view address) {
  if (std::ranges::any_of(address, [](unsigned char c) { return c < 0x20 || c >= 0x7F; })) return false;
  std::string host = hostOf(address);
  bool platformHost = std::ranges::any_of(platforms, [&](const Platform& platform) {
    return std::ranges::find(platform.hosts, host) != platform.hosts.end();
  });
  return platformHost && !recognizeItemLink(platforms, address).address.empty();
}

}  // namespace ganvor
