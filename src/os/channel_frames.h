// How a message crosses an instance channel, the same on every system: its
// length in eight bytes, least significant first, then its bytes; the
// listener answers one byte, 1 once it has the whole message, 0 when it
// turns the message away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "os/instance_channel.h"

namespace ganvor::os {

// Each moves exactly that many bytes, or fails.
using ReadExactly = std::function<bool(char* bytes, std::size_t count)>;
using WriteExactly = std::function<bool(const char* bytes, std::size_t count)>;

// Moves the bytes in as many steps as it takes: each step moves some of
// what is left and tells how many, or 0 or less when it fails.
template <typename Byte, typename Step>
bool moveExactly(Byte* bytes, std::size_t count, Step step) {
  while (count > 0) {
    auto moved = step(bytes, count);
    if (moved <= 0) return false;
    bytes += moved;
    count -= static_cast<std::size_t>(moved);
  }
  return true;
}

inline Delivery sendFrame(const ReadExactly& read, const WriteExactly& write, std::string_view message) {
  char header[8];
  std::uint64_t length = message.size();
  for (char& byte : header) {
    byte = static_cast<char>(length & 0xFF);
    length >>= 8;
  }
  char answer = 0;
  if (!write(header, sizeof header) || !write(message.data(), message.size()) || !read(&answer, 1)) {
    return Delivery::refused;
  }
  return answer == 1 ? Delivery::delivered : Delivery::refused;
}

inline std::optional<std::string> receiveFrame(const ReadExactly& read, const WriteExactly& write,
                                               std::size_t largest) {
  unsigned char header[8];
  if (!read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  std::uint64_t length = 0;
  for (int i = 7; i >= 0; --i) length = (length << 8) | header[i];
  const char refusal = 0;
  if (length > largest) {
    write(&refusal, 1);
    return std::nullopt;
  }
  std::string message(static_cast<std::size_t>(length), '\0');
  if (!read(message.data(), message.size())) return std::nullopt;
  const char taken = 1;
  if (!write(&taken, 1)) return std::nullopt;
  return message;
}

}  // namespace ganvor::os
