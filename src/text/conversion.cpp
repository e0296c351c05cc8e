#include "text/conversion.h"

#include "text/hex_digit.h"

namespace ganvor {
namespace {

template <class Char>
std::basic_string_view<Char> upToZero(std::basic_string_view<Char> text) {
  return text.substr(0, text.find(Char{0}));
}

// A position past the end reads as the empty text, whose value is 0.
int digitValueAt(std::string_view text, std::size_t offset) {
  return hexDigitValue(upperCase(text.substr(std::min(offset, text.size()), 1)));
}

}  // namespace

Text percentDecode(std::string_view text, bool fromUtf8) {
  Text decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    int high = digitValueAt(text, i + 1);
    int low = digitValueAt(text, i + 2);
    i += 2;
    auto byte = static_cast<unsigned char>(static_cast<unsigned>(high * 16 + low) & 0xFF);
    decoded += charFromCode(byte);
  }
  return fromUtf8 ? utf8ToLocal(decoded) : decoded;
}

Text utf8ToLocal(std::string_view text) { return os::utf8ToLocal(upToZero(text)); }

Text utf8BytesToLocal(const Bytes& bytes) {
  return utf8ToLocal(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::u16string multiByteToUtf16(std::string_view text, os::CodePage codePage) {
  return os::toUtf16(upToZero(text), codePage);
}

Text utf16ToMultiByte(std::u16string_view units, os::CodePage codePage) {
  return os::fromUtf16(upToZero(units), codePage);
}

}  // namespace ganvor
