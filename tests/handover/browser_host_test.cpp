/*
 * Tests the native messaging host that lets a browser extension pass a page to the window program.
 * Frames carry a four-byte length before their body and are read through a ReadSome callback;
 * readBrowserMessage turns them into a message, ended or tooLarge result. answerBrowserMessage
 * checks the JSON request and its address, calls the hand-over only for an item page and returns a
 * JSON answer. handToWindow delivers the page over an instance channel, first calling the start
 * function when nothing listens. On Windows, registerBrowserHost is checked against the per-user
 * registry keys and manifests it writes.
 */
#include "handover/browser_host.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <fstream>

#include "os/file_system.h"
#include "os/process.h"
#endif

#include <cstring>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "os/instance_channel.h"
#include "platforms/platform_table.h"

namespace ganvor {
namespace {

// A stream as the browser writes it, handed out at most `step` bytes a read.
struct Stream {
  std::string bytes;
  // step caps each read, so 1 feeds a frame byte by byte and 1 << 20 hands out whole frames at
  // once.
  std::size_t step = 1 << 20;
  // The read position only moves forward; once it reaches the end, every read returns 0.
  std::size_t at = 0;
  ReadSome reader() {
    return [this](char* out, std::size_t count) {
      // n is the least of what the caller asks for, the step and what remains, so it never reads
      // past the end of bytes.
      std::size_t n = std::min({count, step, bytes.size() - at});
      std::memcpy(out, bytes.data() + at, n);
      at += n;
      return n;
    };
  }
};

// Takes the empty frame's header and overwrites its first four bytes with length in host byte
// order, giving a header that claims a body not present.
std::string lengthOnly(std::uint32_t length) {
  std::string frame = browserFrame("");
  std::memcpy(frame.data(), &length, sizeof length);
  return frame;
}

// Three frames, one of them empty, come back unchanged at every read size, so the reader must
// gather short reads into whole frames. An empty body still counts as a message, and the loop
// stops at the first result that is not a message, here ended at the end of the stream.
TEST(BrowserMessages, AreReadWholeWhateverTheReadsHandOut) {
  for (std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
    Stream stream{.bytes = browserFrame(R"({"a":1})") + browserFrame("") + browserFrame("[2]"), .step = step};
    std::vector<std::string> bodies;
    for (BrowserMessage m = readBrowserMessage(stream.reader()); m.kind == BrowserMessage::Kind::message;
         m = readBrowserMessage(stream.reader())) {
      bodies.push_back(m.body);
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{R"({"a":1})", "", "[2]"})) << "reads of " << step;
  }
}

TEST(BrowserMessages, AStreamCutShortEndsAndAnOversizeOneIsSkippedInStep) {
  // Both inputs stop before a frame is whole, one at two header bytes and one at seven of a
  // nine-byte frame, and each reports ended rather than a partial body.
  for (const std::string& cut : {std::string("\x05\x00", 2), browserFrame("12345").substr(0, 7)}) {
    Stream stream{.bytes = cut};
    EXPECT_EQ(readBrowserMessage(stream.reader()).kind, BrowserMessage::Kind::ended);
  }
  Stream stream{.bytes = lengthOnly(11) + "hello world" + browserFrame("{}")};
  // With a limit of 10, the 11-byte body is reported tooLarge and its bytes are consumed, so the
  // next read starts cleanly on the following frame.
  EXPECT_EQ(readBrowserMessage(stream.reader(), 10).kind, BrowserMessage::Kind::tooLarge);
  BrowserMessage next = readBrowserMessage(stream.reader(), 10);
  EXPECT_EQ(next.kind, BrowserMessage::Kind::message);
  EXPECT_EQ(next.body, "{}");
  // A length the browser would never send, with nothing behind it.
  Stream huge{.bytes = lengthOnly(0xFFFFFFFF)};
  // A length far past any limit, with no body behind it, gives ended rather than tooLarge.
  EXPECT_EQ(readBrowserMessage(huge.reader()).kind, BrowserMessage::Kind::ended);
}

// One request to answerBrowserMessage: the result the hand-over callback returns, the exact JSON
// answer expected, and whether the callback should have been called at all.
struct HostCase {
  std::string request;
  HandOverResult result = HandOverResult::handed;
  std::string answer;
  bool handed = false;
};

TEST(BrowserHost, HandsOverOnlyItemPagesWithinTheLimit) {
  const std::string item = "https://item.taobao.com/item.htm?id=2001";
  const std::string notItem = R"({"accepted":false,"reason":"只接收淘宝、天猫、1688、拼多多的宝贝页面"})";
  const std::string unreadable = R"({"accepted":false,"reason":"无法读取浏览器发来的网页"})";
  // A smaller limit than the program's, which the browser's own test holds it to.
  const std::size_t largestPage = std::size_t{2} << 20;
  const std::string tooLarge = R"({"accepted":false,"reason":"网页超过 2 MB，请在浏览器中另存网页后交给 ganvor"})";
  auto request = [](const std::string& address, const std::string& page) {
    return nlohmann::json{{"address", address}, {"page", page}, {"charset", "GBK"}}.dump();
  };
  // Only a valid item address reaches the hand-over, and a refused or missing window still turns
  // into a rejected answer. Another host, an image host, a host hidden behind userinfo, a file
  // scheme and a trailing line break are all refused as non-item pages. Text that is not JSON, a
  // non-string address and a JSON array get the unreadable answer.
  const std::vector<HostCase> cases = {
      {.request = request(item, "<html>页</html>"), .answer = R"({"accepted":true})", .handed = true},
      {.request = request(item, "<html></html>"),
       .result = HandOverResult::refused,
       .answer = R"({"accepted":false,"reason":"ganvor 没有接收网页"})",
       .handed = true},
      {.request = request(item, "<html></html>"),
       .result = HandOverResult::noWindow,
       .answer = R"({"accepted":false,"reason":"无法启动 ganvor"})",
       .handed = true},
      {.request = request("https://example.com/item.htm?id=2001", "<html></html>"), .answer = notItem},
      {.request = request("https://img.alicdn.com/item.htm?id=2001", "<html></html>"), .answer = notItem},
      {.request = request("https://item.taobao.com@example.com/item.htm?id=2001", ""), .answer = notItem},
      {.request = request("file:///item.taobao.com/item.htm?id=2001", ""), .answer = notItem},
      {.request = request("https://item.taobao.com/item.htm?id=2001\n", ""), .answer = notItem},
      {.request = request(item, std::string(largestPage, 'x')), .answer = R"({"accepted":true})", .handed = true},
      {.request = request(item, std::string(largestPage + 1, 'x')), .answer = tooLarge},
      {.request = "not json", .answer = unreadable},
      {.request = R"({"address":1,"page":""})", .answer = unreadable},
      {.request = R"(["https://item.taobao.com/item.htm?id=2001"])", .answer = unreadable},
  };
  const PlatformTable& platforms = platformTable();
  for (const HostCase& c : cases) {
    std::optional<HandedPage> handed;
    std::string answer = answerBrowserMessage(
        {.kind = BrowserMessage::Kind::message, .body = c.request}, platforms,
        [&](const HandedPage& page) {
          handed = page;
          return c.result;
        },
        largestPage);
    EXPECT_EQ(answer, c.answer) << c.request.substr(0, 120);
    EXPECT_EQ(handed.has_value(), c.handed) << c.request.substr(0, 120);
  }
  // A frame the reader already marked tooLarge gets the size refusal for the default limit, which
  // this answer states as 32 MB, without calling the hand-over.
  EXPECT_EQ(answerBrowserMessage({.kind = BrowserMessage::Kind::tooLarge}, platforms,
                                 [](const HandedPage&) { return HandOverResult::handed; }),
            R"({"accepted":false,"reason":"网页超过 32 MB，请在浏览器中另存网页后交给 ganvor"})");
}

// The window program is started when none listens, and gets the page once it does.
TEST(BrowserHost, StartsTheWindowProgramWhenNoneRuns) {
  const std::string channel = "host-test-" + std::to_string(std::random_device{}());  // no other run meets it
  const HandedPage page{.address = "https://item.taobao.com/item.htm?id=2001", .page = Bytes{'<', 'p', '>'}};
  std::unique_ptr<os::InstanceChannel> window;
  std::optional<std::string> received;
  std::thread windowThread;
  // Plays the launched window program: it listens on the channel and reads one message on its own
  // thread, returning false if listening fails.
  auto startWindow = [&] {
    std::error_code error;
    window = os::InstanceChannel::listen(channel, error);
    if (window == nullptr) return false;
    // The read runs on a separate thread, so it can take the message while handToWindow is still
    // running on this one.
    windowThread = std::thread([&] { received = window->nextMessage(kLargestHandedMessage); });
    return true;
  };
  // Nothing listens on the fresh channel at first, so a handed result means startWindow was called
  // and the page was delivered to its listener.
  ASSERT_EQ(handToWindow(page, startWindow, channel), HandOverResult::handed);
  windowThread.join();
  ASSERT_TRUE(received.has_value());
  // The received bytes are read back with readHandedPage, and the address and page bytes must
  // survive the round trip unchanged.
  std::optional<HandedPage> arrived = readHandedPage(*received);
  ASSERT_TRUE(arrived.has_value());
  EXPECT_EQ(arrived->address, page.address);
  EXPECT_EQ(arrived->page, page.page);
  // Once the listener is closed and the start function fails, the result is noWindow.
  window.reset();
  EXPECT_EQ(handToWindow(
                page, [] { return false; }, channel),
            HandOverResult::noWindow);
}

#ifdef _WIN32
// Each browser's key names a manifest that names the host beside the program
// and our extension alone; a copy that setup installed, with setup's
// manifest beside it, names nothing itself.
TEST(BrowserHost, IsNamedToTheUsersBrowsersUnlessSetupDid) {
  // Each browser's per-user key, paired with the manifest field that lists the allowed extension;
  // one browser family uses allowed_extensions where the others use allowed_origins.
  const std::vector<std::pair<std::wstring, std::string>> browsers = {{L"Software\\Google\\Chrome", "allowed_origins"},
                                                                      {L"Software\\Chromium", "allowed_origins"},
                                                                      {L"Software\\Microsoft\\Edge", "allowed_origins"},
                                                                      {L"Software\\Mozilla", "allowed_extensions"}};
  auto keyOf = [](const std::wstring& browser) { return browser + L"\\NativeMessagingHosts\\com.ganvor.host"; };
  // Existing keys are deleted first, so any key found afterwards was written during this test.
  for (const auto& [browser, allowed] : browsers) RegDeleteTreeW(HKEY_CURRENT_USER, keyOf(browser).c_str());
  // Writes setup's manifest beside the host program for the life of the object and removes it when
  // the block ends.
  struct SetupManifest {
    std::filesystem::path file = os::programBeside("ganvor-host").parent_path() / kSetupChromiumManifest;
    SetupManifest() { std::ofstream(file) << "{}"; }
    ~SetupManifest() { std::filesystem::remove(file); }
  };
  {
    SetupManifest setup;
    // registerBrowserHost returns false both here and below, so success is judged by the keys and
    // not by the return value.
    EXPECT_FALSE(registerBrowserHost());
    for (const auto& [browser, allowed] : browsers) {
      HKEY key = nullptr;
      EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, keyOf(browser).c_str(), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    }
  }
  ASSERT_FALSE(registerBrowserHost());
  for (const auto& [browser, allowed] : browsers) {
    // The key's default value is read as the manifest path. size is given in bytes, as
    // RegGetValueW expects.
    wchar_t file[MAX_PATH] = {};
    DWORD size = sizeof file;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, keyOf(browser).c_str(), nullptr, RRF_RT_REG_SZ, nullptr, file, &size),
              ERROR_SUCCESS);
    std::optional<std::string> text = os::readFile(std::filesystem::path(file));
    ASSERT_TRUE(text.has_value());
    // The manifest must name the host, point at the host program beside this one, and allow
    // exactly one extension.
    nlohmann::json manifest = nlohmann::json::parse(*text);
    EXPECT_EQ(manifest["name"], "com.ganvor.host");
    EXPECT_EQ(std::filesystem::path(manifest["path"].get<std::string>()), os::programBeside("ganvor-host"));
    EXPECT_EQ(manifest[allowed].size(), 1u);
  }
}
#endif

}  // namespace
}  // namespace ganvor
