#include "os/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace ganvor::os {
namespace {

static_assert(std::endian::native == std::endian::little, "UTF-16LE is taken as the host's char16_t order");

enum class Encoding { local, utf8, utf16, gb18030 };

const char* iconvName(Encoding encoding) {
  switch (encoding) {
    case Encoding::local: return "CP936";
    case Encoding::utf8: return "UTF-8";
    case Encoding::utf16: return "UTF-16LE";
    case Encoding::gb18030: return "GB18030";
  }
  return "";
}

Encoding encodingOf(CodePage codePage) { return codePage == CodePage::utf8 ? Encoding::utf8 : Encoding::local; }

// One iconv descriptor per direction and thread: descriptors keep shift state
// and must not be shared between threads.
class Converter {
 public:
  Converter(Encoding from, Encoding to) : handle_(iconv_open(iconvName(to), iconvName(from))) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert to ") + iconvName(to));
    }
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { iconv_close(handle_); }

  // Converts as much as it can; returns false with errno set when it stopped early.
  bool run(const char*& in, std::size_t& inLeft, std::string& out) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      char buffer[16384];
      char* outPointer = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t result = iconv(handle_, const_cast<char**>(&in), &inLeft, &outPointer, &outLeft);
      int error = errno;
      out.append(buffer, static_cast<std::size_t>(outPointer - buffer));
      if (result == static_cast<std::size_t>(-1) && error != E2BIG) {
        errno = error;
        return false;
      }
    }
    return true;
  }

 private:
  iconv_t handle_;
};

Converter& converter(Encoding from, Encoding to) {
  thread_local std::array<std::unique_ptr<Converter>, 16> converters;
  auto& slot = converters[static_cast<std::size_t>(from) * 4 + static_cast<std::size_t>(to)];
  if (!slot) slot = std::make_unique<Converter>(from, to);
  return *slot;
}

bool isLocalTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

// The length in bytes of the well-formed UTF-8 sequence at the front, or 0.
std::size_t utf8SequenceLength(const unsigned char* p, std::size_t left) {
  std::size_t length = p[0] < 0x80                    ? 1
                       : p[0] >= 0xC2 && p[0] <= 0xDF ? 2
                       : p[0] >= 0xE0 && p[0] <= 0xEF ? 3
                       : p[0] >= 0xF0 && p[0] <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || length > left) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
  }
  return length;
}

// How many input bytes one replacement stands for, where the converter stopped.
std::size_t unconvertibleLength(Encoding from, const char* in, std::size_t left) {
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  switch (from) {
    case Encoding::local: return p[0] >= 0x81 && p[0] <= 0xFE && left >= 2 && isLocalTrailByte(p[1]) ? 2 : 1;
    case Encoding::utf8:
    case Encoding::gb18030: return std::max<std::size_t>(utf8SequenceLength(p, left), 1);
    case Encoding::utf16: {
      if (left < 2) return left;
      bool highSurrogate = (p[1] & 0xFC) == 0xD8;
      bool lowFollows = left >= 4 && (p[3] & 0xFC) == 0xDC;
      return highSurrogate && lowFollows ? 4 : 2;
    }
  }
  return 1;
}

std::string_view replacementIn(Encoding to) {
  switch (to) {
    case Encoding::local: return "?";
    case Encoding::utf8: return "\xEF\xBF\xBD";
    case Encoding::utf16: return {"\xFD\xFF", 2};
    case Encoding::gb18030: return "?";
  }
  return "?";
}

// Converts everything, putting the target's replacement where a piece of the
// input is malformed or missing from the target.
std::string convertLeniently(std::string_view input, Encoding from, Encoding to) {
  std::string out;
  out.reserve(input.size() * (to == Encoding::utf16 ? 2 : 1));
  Converter& c = converter(from, to);
  const char* in = input.data();
  std::size_t left = input.size();
  while (!c.run(in, left, out)) {
    std::size_t skipped = errno == EINVAL ? left : std::min(unconvertibleLength(from, in, left), left);
    out += replacementIn(to);
    in += skipped;
    left -= skipped;
  }
  return out;
}

std::string_view asBytes(std::u16string_view units) {
  return {reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t)};
}

struct Composite {
  char16_t base;
  char16_t mark;
  char16_t composed;
};

// The canonical compositions whose result is a character of code page 936,
// sorted by base and mark.
constexpr Composite kComposites[] = {
    {0x003C, 0x0338, 0x226E}, {0x003D, 0x0338, 0x2260}, {0x003E, 0x0338, 0x226F}, {0x0061, 0x0300, 0x00E0},
    {0x0061, 0x0301, 0x00E1}, {0x0061, 0x0304, 0x0101}, {0x0061, 0x030C, 0x01CE}, {0x0065, 0x0300, 0x00E8},
    {0x0065, 0x0301, 0x00E9}, {0x0065, 0x0302, 0x00EA}, {0x0065, 0x0304, 0x0113}, {0x0065, 0x030C, 0x011B},
    {0x0069, 0x0300, 0x00EC}, {0x0069, 0x0301, 0x00ED}, {0x0069, 0x0304, 0x012B}, {0x0069, 0x030C, 0x01D0},
    {0x006E, 0x0301, 0x0144}, {0x006E, 0x030C, 0x0148}, {0x006F, 0x0300, 0x00F2}, {0x006F, 0x0301, 0x00F3},
    {0x006F, 0x0304, 0x014D}, {0x006F, 0x030C, 0x01D2}, {0x0075, 0x0300, 0x00F9}, {0x0075, 0x0301, 0x00FA},
    {0x0075, 0x0304, 0x016B}, {0x0075, 0x0308, 0x00FC}, {0x0075, 0x030C, 0x01D4}, {0x00FC, 0x0300, 0x01DC},
    {0x00FC, 0x0301, 0x01D8}, {0x00FC, 0x0304, 0x01D6}, {0x00FC, 0x030C, 0x01DA}, {0x0415, 0x0308, 0x0401},
    {0x0418, 0x0306, 0x0419}, {0x0435, 0x0308, 0x0451}, {0x0438, 0x0306, 0x0439}, {0x304B, 0x3099, 0x304C},
    {0x304D, 0x3099, 0x304E}, {0x304F, 0x3099, 0x3050}, {0x3051, 0x3099, 0x3052}, {0x3053, 0x3099, 0x3054},
    {0x3055, 0x3099, 0x3056}, {0x3057, 0x3099, 0x3058}, {0x3059, 0x3099, 0x305A}, {0x305B, 0x3099, 0x305C},
    {0x305D, 0x3099, 0x305E}, {0x305F, 0x3099, 0x3060}, {0x3061, 0x3099, 0x3062}, {0x3064, 0x3099, 0x3065},
    {0x3066, 0x3099, 0x3067}, {0x3068, 0x3099, 0x3069}, {0x306F, 0x3099, 0x3070}, {0x306F, 0x309A, 0x3071},
    {0x3072, 0x3099, 0x3073}, {0x3072, 0x309A, 0x3074}, {0x3075, 0x3099, 0x3076}, {0x3075, 0x309A, 0x3077},
    {0x3078, 0x3099, 0x3079}, {0x3078, 0x309A, 0x307A}, {0x307B, 0x3099, 0x307C}, {0x307B, 0x309A, 0x307D},
    {0x309D, 0x3099, 0x309E}, {0x30A6, 0x3099, 0x30F4}, {0x30AB, 0x3099, 0x30AC}, {0x30AD, 0x3099, 0x30AE},
    {0x30AF, 0x3099, 0x30B0}, {0x30B1, 0x3099, 0x30B2}, {0x30B3, 0x3099, 0x30B4}, {0x30B5, 0x3099, 0x30B6},
    {0x30B7, 0x3099, 0x30B8}, {0x30B9, 0x3099, 0x30BA}, {0x30BB, 0x3099, 0x30BC}, {0x30BD, 0x3099, 0x30BE},
    {0x30BF, 0x3099, 0x30C0}, {0x30C1, 0x3099, 0x30C2}, {0x30C4, 0x3099, 0x30C5}, {0x30C6, 0x3099, 0x30C7},
    {0x30C8, 0x3099, 0x30C9}, {0x30CF, 0x3099, 0x30D0}, {0x30CF, 0x309A, 0x30D1}, {0x30D2, 0x3099, 0x30D3},
    {0x30D2, 0x309A, 0x30D4}, {0x30D5, 0x3099, 0x30D6}, {0x30D5, 0x309A, 0x30D7}, {0x30D8, 0x3099, 0x30D9},
    {0x30D8, 0x309A, 0x30DA}, {0x30DB, 0x3099, 0x30DC}, {0x30DB, 0x309A, 0x30DD}, {0x30FD, 0x3099, 0x30FE},
};

char16_t composed(char16_t base, char16_t mark) {
  const Composite* end = std::end(kComposites);
  const Composite* found = std::lower_bound(
      std::begin(kComposites), end, Composite{base, mark, 0},
      [](const Composite& a, const Composite& b) { return a.base != b.base ? a.base < b.base : a.mark < b.mark; });
  return found != end && found->base == base && found->mark == mark ? found->composed : 0;
}

std::u16string precompose(std::u16string_view units) {
  std::u16string out;
  out.reserve(units.size());
  for (char16_t unit : units) {
    char16_t merged = out.empty() ? 0 : composed(out.back(), unit);
    if (merged != 0) {
      out.back() = merged;
    } else {
      out.push_back(unit);
    }
  }
  return out;
}

}  // namespace

std::u16string toUtf16(std::string_view bytes, CodePage codePage) {
  std::string raw = convertLeniently(bytes, encodingOf(codePage), Encoding::utf16);
  std::u16string units(raw.size() / sizeof(char16_t), u'\0');
  std::memcpy(units.data(), raw.data(), units.size() * sizeof(char16_t));
  return units;
}

std::string fromUtf16(std::u16string_view units, CodePage codePage, Composition composition) {
  if (composition == Composition::precompose) {
    return convertLeniently(asBytes(precompose(units)), Encoding::utf16, encodingOf(codePage));
  }
  return convertLeniently(asBytes(units), Encoding::utf16, encodingOf(codePage));
}

std::string localToUtf8(std::string_view local) { return convertLeniently(local, Encoding::local, Encoding::utf8); }

std::string gb18030ToUtf8(std::string_view gb18030) {
  return convertLeniently(gb18030, Encoding::gb18030, Encoding::utf8);
}

std::optional<std::string> utf8ToGb18030(std::string_view utf8) {
  std::string out;
  const char* in = utf8.data();
  std::size_t left = utf8.size();
  if (!converter(Encoding::utf8, Encoding::gb18030).run(in, left, out)) return std::nullopt;
  return out;
}

}  // namespace ganvor::os
