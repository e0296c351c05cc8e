#include "handover/browser_host.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "ganvor/host_manifests.h"
#include "os/file_system.h"
#include "os/instance_channel.h"
#include "os/native_messaging.h"
#include "os/process.h"

namespace ganvor {
namespace {

// How long a window program just started has to begin listening.
constexpr auto kWindowStartLimit = std::chrono::seconds(20);
constexpr auto kListeningPoll = std::chrono::milliseconds(100);

// Texts the extension shows as its button's title.
constexpr std::string_view kNotAnItemPage = "只接收淘宝、天猫、1688、拼多多的宝贝页面";
constexpr std::string_view kUnreadable = "无法读取浏览器发来的网页";
constexpr std::string_view kWindowRefused = "ganvor 没有接收网页";
constexpr std::string_view kNoWindow = "无法启动 ganvor";

bool readExactly(const ReadSome& read, char* bytes, std::size_t count) {
  while (count > 0) {
    std::size_t got = read(bytes, count);
    if (got == 0) return false;
    bytes += got;
    count -= got;
  }
  return true;
}

std::string pageTooLarge(std::size_t largestPage) {
  return "网页超过 " + std::to_string(largestPage >> 20) + " MB，请在浏览器中另存网页后交给 ganvor";
}

// The manifest with the host's path in its place.
std::string manifestFor(std::string_view manifest, const std::string& hostPath) {
  constexpr std::string_view placeholder = "\"GANVOR-HOST-PATH\"";
  std::string filled(manifest);
  filled.replace(filled.find(placeholder), placeholder.size(), nlohmann::json(hostPath).dump());
  return filled;
}

std::string refusal(std::string_view reason) { return nlohmann::json{{"accepted", false}, {"reason", reason}}.dump(); }

}  // namespace

BrowserMessage readBrowserMessage(const ReadSome& read, std::size_t largest) {
  std::uint32_t length = 0;
  if (!readExactly(read, reinterpret_cast<char*>(&length), sizeof length)) return {};
  if (length > largest) {
    char skipped[65536];
    for (std::size_t left = length; left > 0;) {
      std::size_t chunk = std::min(left, sizeof skipped);
      if (!readExactly(read, skipped, chunk)) return {};
      left -= chunk;
    }
    return {.kind = BrowserMessage::Kind::tooLarge};
  }
  std::string body(length, '\0');
  if (!readExactly(read, body.data(), body.size())) return {};
  return {.kind = BrowserMessage::Kind::message, .body = std::move(body)};
}

std::string browserFrame(std::string_view json) {
  auto length = static_cast<std::uint32_t>(json.size());
  std::string frame(sizeof length, '\0');
  std::memcpy(frame.data(), &length, sizeof length);
  frame.append(json);
  return frame;
}

HandOverResult handToWindow(const HandedPage& page, const std::function<bool()>& startWindow,
                            std::string_view channel) {
  std::string message = handedPageMessage(page);
  os::Delivery delivery = os::sendToInstance(channel, message);
  if (delivery == os::Delivery::noInstance) {
    if (!startWindow()) return HandOverResult::noWindow;
    for (auto deadline = std::chrono::steady_clock::now() + kWindowStartLimit;
         delivery == os::Delivery::noInstance && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(kListeningPoll);
      delivery = os::sendToInstance(channel, message);
    }
  }
  switch (delivery) {
    case os::Delivery::delivered: return HandOverResult::handed;
    case os::Delivery::refused: return HandOverResult::refused;
    case os::Delivery::noInstance: break;
  }
  return HandOverResult::noWindow;
}

std::string answerBrowserMessage(const BrowserMessage& message, const PlatformTable& platforms,
                                 const std::function<HandOverResult(const HandedPage&)>& handOver,
                                 std::size_t largestPage) {
  if (message.kind == BrowserMessage::Kind::tooLarge) return refusal(pageTooLarge(largestPage));
  nlohmann::json request = nlohmann::json::parse(message.body, nullptr, false);
  if (!request.is_object() || !request.contains("address") || !request["address"].is_string() ||
      !request.contains("page") || !request["page"].is_string()) {
    return refusal(kUnreadable);
  }
  const auto& address = request["address"].get_ref<const std::string&>();
  const auto& page = request["page"].get_ref<const std::string&>();
  if (!isItemPageAddress(platforms, address)) return refusal(kNotAnItemPage);
  if (page.size() > largestPage) return refusal(pageTooLarge(largestPage));
  switch (handOver(HandedPage{.address = address, .page = Bytes(page.begin(), page.end())})) {
    case HandOverResult::handed: return nlohmann::json{{"accepted", true}}.dump();
    case HandOverResult::refused: return refusal(kWindowRefused);
    case HandOverResult::noWindow: break;
  }
  return refusal(kNoWindow);
}

std::error_code registerBrowserHost() {
  std::filesystem::path host = os::programBeside("ganvor-host");
  // Setup puts its manifests beside the programs and names them to the
  // browsers of every user it installs for, and its uninstaller takes them
  // away again; a copy it installed writes none of its own, which the
  // uninstaller could not find in the other users' folders.
  std::error_code error;
  if (std::filesystem::exists(host.parent_path() / kSetupChromiumManifest, error)) return {};
  std::string hostPath = os::utf8Of(host);
  return os::registerNativeMessagingHost("com.ganvor.host", manifestFor(kChromiumHostManifest, hostPath),
                                         manifestFor(kFirefoxHostManifest, hostPath));
}

}  // namespace ganvor
