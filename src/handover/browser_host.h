// The browsers' native-messaging host: the program the browser extension
// talks to. Each message is its length in four bytes in the machine's order,
// then that many bytes of JSON in UTF-8; the host answers each in kind.
// The extension sends {"address", "page", "charset"} for the page the
// browser shows; the host answers {"accepted": true} once the window program
// has it, or {"accepted": false, "reason": "..."}. Whatever the document's
// charset, its text arrives in UTF-8, which the window's reading of saved
// pages takes as it is, so the host has no use for the charset.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "handover/handed_page.h"
#include "pipeline/platform.h"

namespace ganvor {

// The browsers send no message larger than this.
inline constexpr std::size_t kLargestBrowserMessage = std::size_t{64} << 20;

struct BrowserMessage {
  enum class Kind {
    message,   // the body holds the whole message
    tooLarge,  // skipped whole, so the next one is read in step
    ended,     // the browser closed the stream, maybe halfway through a message
  };
  Kind kind = Kind::ended;
  std::string body{};
};

// Reads up to `count` bytes into `bytes` and tells how many; 0 at the end.
using ReadSome = std::function<std::size_t(char* bytes, std::size_t count)>;

BrowserMessage readBrowserMessage(const ReadSome& read, std::size_t largest = kLargestBrowserMessage);

// The message as the browser reads it.
std::string browserFrame(std::string_view json);

enum class HandOverResult { handed, refused, noWindow };

// Hands the page to the running window program, or starts the program and
// hands it over once it listens; `startWindow` starts it.
HandOverResult handToWindow(const HandedPage& page, const std::function<bool()>& startWindow,
                            std::string_view channel = kWindowChannel);

// The answer to one message from the extension: only item pages of the
// table's platforms, of at most `largestPage` bytes (whole MB), are handed over.
std::string answerBrowserMessage(const BrowserMessage& message, const PlatformTable& platforms,
                                 const std::function<HandOverResult(const HandedPage&)>& handOver,
                                 std::size_t largestPage = kLargestHandedPage);

// The Chromium family's manifest that the Windows setup puts beside the
// programs (its script names the same file).
inline constexpr std::string_view kSetupChromiumManifest = "com.ganvor.host.chromium.json";

// Names the host beside the running program to the user's browsers, where
// that is the program's to do: on Windows, unless setup installed the
// program and named the host itself; on Linux the package does it.
std::error_code registerBrowserHost();

}  // namespace ganvor
