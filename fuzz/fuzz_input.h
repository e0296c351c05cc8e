// Cuts one fuzz input into the arguments of a call, and stops the run when
// a property the target checks does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace ganvor::fuzz {

inline void require(bool condition) {
  if (!condition) std::abort();
}

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  // The next byte, or 0 when the input is used up.
  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    auto value = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return value;
  }

  // The next byte read as a two's-complement number, -128 to 127.
  int signedByte() {
    int value = byte();
    return value < 128 ? value : value - 256;
  }

  // The bytes up to the next zero byte (texts hold none), or the rest.
  std::string_view text() {
    std::size_t end = rest_.find('\0');
    std::string_view piece = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return piece;
  }

 private:
  std::string_view rest_;
};

}  // namespace ganvor::fuzz
