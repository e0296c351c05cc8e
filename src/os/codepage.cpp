/*
 * Converts text between code page 936, UTF-8, UTF-16 and GB18030 through convertLeniently, which
 * works on byte strings. UTF-8 input first passes through withMalformedUtf8Replaced, so each
 * malformed piece becomes one replacement in a single pass and the converter sees only well-formed
 * UTF-8. UTF-16 travels as raw char16_t memory. fromUtf16 can first merge a base letter and a
 * following mark through a sorted table into one character of code page 936.
 */
#include "os/codepage.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "os/converter.h"

namespace ganvor::os {
namespace detail {
namespace {

// asBytes and toUtf16 reinterpret char16_t memory as UTF-16LE bytes and back, which holds only in
// little-endian order.
static_assert(std::endian::native == std::endian::little, "UTF-16LE is taken as the host's char16_t order");

// The length in bytes of the well-formed UTF-8 sequence at the front, or 0.
std::size_t utf8SequenceLength(const unsigned char* p, std::size_t left) {
  // Looser than wellFormedUtf8Length: only the lead's range and the 10xxxxxx trail pattern count,
  // so ED A0 80 measures 3. The leads 80 to C1 and F5 to FF start nothing and give 0.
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

}  // namespace

// unconvertibleLength uses it to decide whether a code page 936 lead byte takes its follower
// along.
bool isLocalTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

std::size_t unconvertibleLength(Encoding from, const char* in, std::size_t left) {
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  switch (from) {
    // A lead 0x81 to 0xFE with a valid trail byte makes one replacement for both, e.g. 0x81 0x40
    // gives 2; a lead at the end or any other byte gives 1.
    case Encoding::local: return p[0] >= 0x81 && p[0] <= 0xFE && left >= 2 && isLocalTrailByte(p[1]) ? 2 : 1;
    case Encoding::utf8:
    // GB18030 is measured by the UTF-8 rule too. The max keeps at least one byte, so a caller
    // always moves on: lead 0xFF gives 1.
    case Encoding::gb18030: return std::max<std::size_t>(utf8SequenceLength(p, left), 1);
    case Encoding::utf16: {
      if (left < 2) return left;
      // Little-endian, so each unit's high byte is p[1]: D8 to DB marks a high surrogate, DC to DF
      // in p[3] a low one; a pair gives 4, else 2.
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

std::size_t wellFormedUtf8Length(const unsigned char* p, std::size_t left, bool& incomplete) {
  incomplete = false;
  unsigned char lead = p[0];
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Bounds of the second byte, narrowed below by lead: A0 to BF after E0 (no overlong form), 80 to
  // 9F after ED (no surrogate), 90 to BF after F0, 80 to 8F after F4 (nothing past U+10FFFF).
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : low;
    high = lead == 0xED ? 0x9F : high;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : low;
    high = lead == 0xF4 ? 0x8F : high;
  } else {
    return 0;
  }
  // Only the bytes present are checked, so a fitting prefix cut off by the end is incomplete
  // rather than malformed: E2 82 at the end gives 0 with incomplete set, ED A0 80 gives 0 without.
  for (std::size_t i = 1; i < std::min(length, left); ++i) {
    bool fits = i == 1 ? p[i] >= low && p[i] <= high : (p[i] & 0xC0) == 0x80;
    if (!fits) return 0;
  }
  incomplete = length > left;
  return incomplete ? 0 : length;
}

// Exactly where and as often as a converter would stop on it, in one pass:
// restarting the converter after every bad byte costs microseconds, and a
// hostile page can hold millions of them.
std::string withMalformedUtf8Replaced(std::string_view input, std::string_view replacement) {
  const auto* p = reinterpret_cast<const unsigned char*>(input.data());
  std::size_t left = input.size();
  std::string out;
  // Only a guess: a replacement can be longer than what it stands for, three bytes for U+FFFD.
  out.reserve(input.size());
  while (left > 0) {
    bool incomplete = false;
    std::size_t length = wellFormedUtf8Length(p, left, incomplete);
    if (length > 0) {
      out.append(reinterpret_cast<const char*>(p), length);
    } else {
      out += replacement;
      // An incomplete tail takes one replacement for the rest; otherwise unconvertibleLength's
      // loose rule sets the span, so ED A0 80 becomes one replacement but C0 80 two, as neither C0
      // nor a lone 80 leads a sequence.
      length = incomplete ? left : unconvertibleLength(Encoding::utf8, reinterpret_cast<const char*>(p), left);
    }
    p += length;
    left -= length;
  }
  return out;
}

}  // namespace detail

namespace {

using detail::convertLeniently;
using detail::Encoding;
using detail::replacementIn;
using detail::withMalformedUtf8Replaced;

// Every code page but utf8, systemDefault included, is treated as 936.
Encoding encodingOf(CodePage codePage) { return codePage == CodePage::utf8 ? Encoding::utf8 : Encoding::local; }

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

// Binary search by base, then mark, the table's sort order. 0 means none, as no entry composes to
// 0: (0x0065, 0x0301) gives 0x00E9, (0x0065, 0x0308) gives 0.
char16_t composed(char16_t base, char16_t mark) {
  const Composite* end = std::end(kComposites);
  const Composite* found = std::lower_bound(
      std::begin(kComposites), end, Composite{base, mark, 0},
      [](const Composite& a, const Composite& b) { return a.base != b.base ? a.base < b.base : a.mark < b.mark; });
  return found != end && found->base == base && found->mark == mark ? found->composed : 0;
}

// Each unit is tried against the last unit written, so a result composes again: 0x0075 0x0308
// 0x0301 becomes 0x00FC, then 0x01D8. A leading mark stays as it is.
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
  Encoding from = encodingOf(codePage);
  std::string raw =
      from == Encoding::utf8
          ? convertLeniently(withMalformedUtf8Replaced(bytes, replacementIn(Encoding::utf8)), from, Encoding::utf16)
          : convertLeniently(bytes, from, Encoding::utf16);
  // The division rounds down to whole units; memcpy copies them in host order.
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

std::string utf8ToLocal(std::string_view utf8) {
  // Straight from UTF-8, in one step: a malformed piece would become U+FFFD
  // on the way through UTF-16, which code page 936 lacks, so "?" anyway.
  return convertLeniently(withMalformedUtf8Replaced(utf8, replacementIn(Encoding::local)), Encoding::utf8,
                          Encoding::local);
}

std::string localToUtf8(std::string_view local) { return convertLeniently(local, Encoding::local, Encoding::utf8); }

std::string gb18030ToUtf8(std::string_view gb18030) {
  return convertLeniently(gb18030, Encoding::gb18030, Encoding::utf8);
}

// The strict rule: a malformed or incomplete sequence gives length 0 and ends the check; empty
// input counts as well-formed.
bool isWellFormedUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t left = bytes.size(); left > 0;) {
    bool incomplete = false;
    std::size_t length = detail::wellFormedUtf8Length(p, left, incomplete);
    if (length == 0) return false;
    p += length;
    left -= length;
  }
  return true;
}

std::optional<std::string> utf8ToGb18030(std::string_view utf8) {
  // Only malformed input fails. A character the converter cannot carry
  // (glibc's GB18030 maps some private-use characters to none) becomes "?".
  if (!isWellFormedUtf8(utf8)) return std::nullopt;
  return convertLeniently(utf8, Encoding::utf8, Encoding::gb18030);
}

}  // namespace ganvor::os
