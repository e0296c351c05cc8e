// An item page handed to the window program from outside: by the browser's
// host, with the address the browser shows, or by a second start of the
// program with a saved page file, whose link the page itself names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pipeline/platform.h"
#include "text/text.h"

namespace ganvor {

// The channel the window program listens on, one per user.
inline constexpr std::string_view kWindowChannel = "window";

// The largest page handed over: far above any item page, far below what
// would strain the window program. The build gives it to the extension too.
inline constexpr std::size_t kLargestHandedPageMib = GANVOR_LARGEST_HANDED_PAGE_MIB;
inline constexpr std::size_t kLargestHandedPage = kLargestHandedPageMib << 20;

// The page with the line of its address.
inline constexpr std::size_t kLargestHandedMessage = kLargestHandedPage + (std::size_t{64} << 10);

struct HandedPage {
  std::string address{};  // UTF-8; empty when the page names its item itself
  Bytes page{};
};

// The message on the window's channel: the address on the first line, then the page.
std::string handedPageMessage(const HandedPage& page);
// Nothing when the message is not one.
std::optional<HandedPage> readHandedPage(std::string_view message);

// Whether the address is an item page the platforms' analysers take: http
// or https, a host of the platform table, and an item link of its platform.
bool isItemPageAddress(const PlatformTable& platforms, std::string_view address);

}  // namespace ganvor
