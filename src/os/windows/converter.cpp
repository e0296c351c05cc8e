// The Windows converters (MultiByteToWideChar, WideCharToMultiByte) behind the
// conversions. They never stop on a bad piece as iconv does: each replaces
// it its own way, and wine's code page 936 even swallows the byte after a
// lone lead byte. So the input is cut into pieces here first, and only
// well-formed pieces reach the system; the rest get the replacement the
// Linux side gives them.
#include "os/converter.h"

#include <windows.h>

#include <cstring>

namespace ganvor::os::detail {
namespace {

constexpr UINT kLocalCodePage = 936;
constexpr UINT kGb18030CodePage = 54936;
constexpr char16_t kReplacementUnit = 0xFFFD;

const wchar_t* wide(const char16_t* units) { return reinterpret_cast<const wchar_t*>(units); }

bool isSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Whether a surrogate pair starts at the index.
bool pairStartsAt(std::u16string_view units, std::size_t i) {
  return isHighSurrogate(units[i]) && i + 1 < units.size() && isLowSurrogate(units[i + 1]);
}

// Code page 54936 is in every Windows; wine lacks it.
bool systemHasGb18030() {
  static const bool has = IsValidCodePage(kGb18030CodePage) != 0;
  return has;
}

// The whole of well-formed bytes decoded, or false when the system refuses a character.
bool systemDecode(UINT codePage, std::string_view bytes, std::u16string& out) {
  if (bytes.empty()) return true;
  int size = static_cast<int>(bytes.size());
  int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (count <= 0) return false;
  std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(count));
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                      reinterpret_cast<wchar_t*>(out.data() + start), count);
  return true;
}

// Units without surrogates encoded; in code page 936, "?" for what it lacks,
// without the "best fit" look-alikes that Windows would otherwise pick.
void systemEncode(UINT codePage, std::u16string_view units, std::string& out) {
  if (units.empty()) return;
  DWORD flags = codePage == kLocalCodePage ? WC_NO_BEST_FIT_CHARS : 0;
  const char* fallback = codePage == kLocalCodePage ? "?" : nullptr;
  int size = static_cast<int>(units.size());
  int count = WideCharToMultiByte(codePage, flags, wide(units.data()), size, nullptr, 0, fallback, nullptr);
  if (count <= 0) return;
  std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(count));
  WideCharToMultiByte(codePage, flags, wide(units.data()), size, out.data() + start, count, fallback, nullptr);
}

bool isGbDigit(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }
bool isGbLead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The length of the well-formed piece at the front: 1 or 2 bytes in code
// page 936, also 4 in GB18030; 0 when the piece is malformed.
std::size_t pieceLength(Encoding from, const unsigned char* p, std::size_t left) {
  if (p[0] < 0x80) return 1;
  if (!isGbLead(p[0])) return from == Encoding::local && p[0] == 0x80 ? 1 : 0;  // 0x80 is the euro sign
  if (left >= 2 && isLocalTrailByte(p[1])) return 2;
  bool four = from == Encoding::gb18030 && left >= 4 && isGbDigit(p[1]) && isGbLead(p[2]) && isGbDigit(p[3]);
  return four ? 4 : 0;
}

// GB18030's four-byte codes for the characters past U+FFFF run in one line from 90 30 81 30.
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr unsigned kSupplementaryFirstLead = 0x90;

std::string supplementaryInGb18030(char32_t codePoint) {
  unsigned index = codePoint - kFirstSupplementary;
  std::string bytes(4, '\0');
  bytes[3] = static_cast<char>(0x30 + index % 10);
  index /= 10;
  bytes[2] = static_cast<char>(0x81 + index % 126);
  index /= 126;
  bytes[1] = static_cast<char>(0x30 + index % 10);
  bytes[0] = static_cast<char>(kSupplementaryFirstLead + index / 10);
  return bytes;
}

// The code point of a four-byte GB18030 code past U+FFFF, or 0.
char32_t supplementaryFromGb18030(const unsigned char* p) {
  if (p[0] < kSupplementaryFirstLead) return 0;
  unsigned index =
      (((p[0] - kSupplementaryFirstLead) * 10u + (p[1] - 0x30u)) * 126u + (p[2] - 0x81u)) * 10u + (p[3] - 0x30u);
  char32_t codePoint = kFirstSupplementary + index;
  return codePoint <= 0x10FFFF ? codePoint : 0;
}

void appendCodePoint(char32_t codePoint, std::u16string& out) {
  if (codePoint < kFirstSupplementary) {
    out.push_back(static_cast<char16_t>(codePoint));
    return;
  }
  codePoint -= kFirstSupplementary;
  out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

// One well-formed piece on its own; where wine has no GB18030, its code page
// 936 part and the line of characters past U+FFFF stand in for it.
void decodePiece(Encoding from, std::string_view piece, std::u16string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  if (from == Encoding::gb18030 && !systemHasGb18030()) {
    if (piece.size() == 4) {
      char32_t codePoint = supplementaryFromGb18030(p);
      appendCodePoint(codePoint != 0 ? codePoint : kReplacementUnit, out);
      return;
    }
    from = Encoding::local;
  }
  UINT codePage = from == Encoding::local ? kLocalCodePage : kGb18030CodePage;
  if (!systemDecode(codePage, piece, out)) out.push_back(kReplacementUnit);
}

// Runs of well-formed pieces go to the system whole; a run it refuses, piece by piece.
std::u16string decodeMultiByte(std::string_view input, Encoding from) {
  std::u16string out;
  out.reserve(input.size());
  const auto* p = reinterpret_cast<const unsigned char*>(input.data());
  bool wholeRuns = from == Encoding::local || systemHasGb18030();
  UINT codePage = from == Encoding::local ? kLocalCodePage : kGb18030CodePage;
  std::size_t at = 0;
  while (at < input.size()) {
    std::size_t runEnd = at;
    while (runEnd < input.size()) {
      std::size_t length = pieceLength(from, p + runEnd, input.size() - runEnd);
      if (length == 0) break;
      runEnd += length;
    }
    std::string_view run = input.substr(at, runEnd - at);
    if (!wholeRuns || !systemDecode(codePage, run, out)) {
      for (std::size_t piece = at; piece < runEnd;) {
        std::size_t length = pieceLength(from, p + piece, runEnd - piece);
        decodePiece(from, input.substr(piece, length), out);
        piece += length;
      }
    }
    if (runEnd < input.size()) {
      out.push_back(kReplacementUnit);
      runEnd += unconvertibleLength(from, input.data() + runEnd, input.size() - runEnd);
    }
    at = runEnd;
  }
  return out;
}

// UTF-16LE bytes as units, a lone surrogate or an odd last byte made U+FFFD.
std::u16string decodeUtf16(std::string_view input) {
  std::u16string units(input.size() / 2, u'\0');
  std::memcpy(units.data(), input.data(), units.size() * 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (pairStartsAt(units, i)) {
      ++i;
    } else if (isSurrogate(units[i])) {
      units[i] = kReplacementUnit;
    }
  }
  if (input.size() % 2 != 0) units.push_back(kReplacementUnit);
  return units;
}

std::u16string decode(std::string_view input, Encoding from) {
  switch (from) {
    case Encoding::utf16: return decodeUtf16(input);
    case Encoding::utf8: {
      std::u16string out;
      systemDecode(CP_UTF8, input, out);
      return out;
    }
    case Encoding::local:
    case Encoding::gb18030: return decodeMultiByte(input, from);
  }
  return {};
}

// Code page 936 has nothing past U+FFFF: one "?" for each such character.
// GB18030 has all of them, which wine's stand-in writes itself.
std::string encodeMultiByte(std::u16string_view units, Encoding to) {
  bool system18030 = to == Encoding::gb18030 && systemHasGb18030();
  if (system18030) {
    std::string out;
    systemEncode(kGb18030CodePage, units, out);
    return out;
  }
  std::string out;
  out.reserve(units.size() * 2);
  std::size_t runStart = 0;
  for (std::size_t i = 0; i <= units.size(); ++i) {
    if (i < units.size() && !isSurrogate(units[i])) continue;
    systemEncode(kLocalCodePage, units.substr(runStart, i - runStart), out);
    if (i == units.size()) break;
    bool paired = pairStartsAt(units, i);
    if (paired && to == Encoding::gb18030) {
      out += supplementaryInGb18030(kFirstSupplementary + ((units[i] - 0xD800u) << 10) + (units[i + 1] - 0xDC00u));
    } else {
      out += replacementIn(to);
    }
    if (paired) ++i;
    runStart = i + 1;
  }
  return out;
}

}  // namespace

std::string convertLeniently(std::string_view input, Encoding from, Encoding to) {
  std::u16string units = decode(input, from);
  switch (to) {
    case Encoding::utf16: return {reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t)};
    case Encoding::utf8: {
      std::string out;
      systemEncode(CP_UTF8, units, out);
      return out;
    }
    case Encoding::local:
    case Encoding::gb18030: return encodeMultiByte(units, to);
  }
  return {};
}

}  // namespace ganvor::os::detail
