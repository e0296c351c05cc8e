/*
 * Packs an item page and its address into one message for the window's channel and reads it back,
 * and checks an address against the platform table. The message is the address, a newline, then
 * the page bytes.
 */
#include "handover/handed_page.h"

#include <algorithm>
#include <cctype>

#include "pipeline/link_recognition.h"
#include "web/internet.h"

namespace ganvor {

std::string handedPageMessage(const HandedPage& page) {
  std::string message = page.address + "\n";
  message.append(page.page.begin(), page.page.end());
  return message;
}

std::optional<HandedPage> readHandedPage(std::string_view message) {
  std::size_t lineEnd = message.find('\n');
  if (lineEnd == std::string_view::npos) return std::nullopt;
  // The address ends at the first newline, so newlines inside the page survive the round trip.
  std::string_view page = message.substr(lineEnd + 1);
  return HandedPage{.address = std::string(message.substr(0, lineEnd)), .page = Bytes(page.begin(), page.end())};
}

bool isItemPageAddress(const PlatformTable& platforms, std::string_view address) {
  if (std::ranges::any_of(address, [](unsigned char c) { return c < 0x20 || c >= 0x7F; })) return false;
  // Without "://" the whole address becomes the scheme and fails the check.
  std::string scheme(address.substr(0, address.find("://")));
  std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") return false;
  std::string host = addressHost(address);
  bool platformHost = std::ranges::any_of(platforms, [&](const Platform& platform) {
    return std::ranges::find(platform.hosts, host) != platform.hosts.end();
  });
  return platformHost && !recognizeItemLink(platforms, address).address.empty();
}

}  // namespace ganvor
