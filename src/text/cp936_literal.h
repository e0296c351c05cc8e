// Code page 936 literals written in readable source text.
//
// Sources are UTF-8. Every text of the system is a code page 936 byte string,
// so a literal such as "#引号"_cp936 is converted while compiling, into a
// std::string_view over static bytes. A character that code page 936 lacks
// stops the build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ganvor {

namespace cp936_detail {

struct TableRow {
  std::uint32_t codePoint;
  std::uint16_t localCode;
};

inline constexpr TableRow kTable[] = {
#include "ganvor/cp936_table.inc"
};

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&text)[N]) {  // NOLINT: implicit by design
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
};

constexpr std::uint8_t byteAt(const char* bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

// Decodes the UTF-8 sequence at `i`, advancing `i` past it.
constexpr std::uint32_t nextCodePoint(const char* bytes, std::size_t length, std::size_t& i) {
  std::uint32_t lead = byteAt(bytes, i++);
  if (lead < 0x80) return lead;
  std::size_t trailCount = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  std::uint32_t codePoint = lead & (0x3F >> trailCount);
  for (std::size_t k = 0; k < trailCount; ++k) {
    if (i >= length || (byteAt(bytes, i) & 0xC0) != 0x80) throw "literal is not valid UTF-8";
    codePoint = codePoint << 6 | (byteAt(bytes, i++) & 0x3F);
  }
  return codePoint;
}

constexpr std::uint16_t localCodeOf(std::uint32_t codePoint) {
  std::size_t low = 0;
  std::size_t high = std::size(kTable);
  while (low < high) {
    std::size_t middle = (low + high) / 2;
    if (kTable[middle].codePoint < codePoint) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == std::size(kTable) || kTable[low].codePoint != codePoint) throw "character missing from code page 936";
  return kTable[low].localCode;
}

template <Utf8Literal S>
constexpr std::size_t encodedLength() {
  constexpr std::size_t length = sizeof(S.bytes) - 1;
  std::size_t encoded = 0;
  for (std::size_t i = 0; i < length;) {
    std::uint32_t codePoint = nextCodePoint(S.bytes, length, i);
    encoded += codePoint < 0x80 || localCodeOf(codePoint) <= 0xFF ? 1 : 2;
  }
  return encoded;
}

template <Utf8Literal S>
constexpr std::array<char, encodedLength<S>() + 1> encode() {
  constexpr std::size_t length = sizeof(S.bytes) - 1;
  std::array<char, encodedLength<S>() + 1> out{};
  std::size_t o = 0;
  for (std::size_t i = 0; i < length;) {
    std::uint32_t codePoint = nextCodePoint(S.bytes, length, i);
    std::uint16_t code = codePoint < 0x80 ? static_cast<std::uint16_t>(codePoint) : localCodeOf(codePoint);
    if (code > 0xFF) out[o++] = static_cast<char>(code >> 8);
    out[o++] = static_cast<char>(code & 0xFF);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kEncoded = encode<S>();

}  // namespace cp936_detail

namespace literals {

template <cp936_detail::Utf8Literal S>
consteval std::string_view operator""_cp936() {
  return {cp936_detail::kEncoded<S>.data(), cp936_detail::kEncoded<S>.size() - 1};
}

}  // namespace literals
}  // namespace ganvor
