/*
 * Implements the text, byte and number primitives declared in text.h over code page 936 byte
 * strings. Every text search goes through findCharacterwise: a byte search (memmem, a
 * Boyer–Moore–Horspool searcher, or an ASCII case-folding scan) whose hit is rejected when it
 * starts on the second byte of a two-byte character, and then the search goes on from the byte
 * after it. findText, replaceText, splitText and textBetween all rest on that search. 1-based int
 * positions and 0-based offsets convert through startOffset and toPosition. Number reading first
 * folds full-width ASCII forms to single bytes, then reads leniently up to the first byte that
 * does not fit.
 */
#include "text/text.h"

#include <string.h>  // memmem

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

constexpr std::size_t npos = std::string_view::npos;

bool isLeadByte(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A 1-based position of the system's int type for a 0-based byte offset.
int toPosition(std::size_t offset) { return offset < INT_MAX ? static_cast<int>(offset) + 1 : -1; }

// The 0-based offset where a search that starts at a 1-based position begins.
std::size_t startOffset(int start) { return start > 1 ? static_cast<std::size_t>(start) - 1 : 0; }

// The byte length of the character at `i`: two for a lead byte, unless the
// text ends after it.
std::size_t characterLength(std::string_view text, std::size_t i) {
  // A lead byte that is the last byte counts as one byte, so no caller reads past the end.
  return isLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

// Whether `offset` is the first byte of a character, reading the text from a
// known first byte `boundary` at or before it. A byte below 0x80 always ends a
// character (it is never a lead byte), so only the run of lead-range bytes just
// before `offset` decides: it is made of whole two-byte characters exactly
// when its length is even.
bool beginsCharacter(std::string_view text, std::size_t boundary, std::size_t offset) {
  std::size_t runStart = offset;
  while (runStart > boundary && isLeadByte(text[runStart - 1])) --runStart;
  // For the bytes 'a', 0xB0, 0xA1, 'A': at offset 2 the run goes back to offset 1, length 1, odd,
  // so 0xA1 is a second byte; at offset 3 the run is offsets 1–2, length 2, even, so 'A' begins a
  // character.
  return (offset - runStart) % 2 == 0;
}

// `from` must not exceed the text's size; the result is an offset into the whole text, not one
// counted from `from`.
std::size_t findBytes(std::string_view text, std::string_view sub, std::size_t from) {
#ifdef _WIN32
  // No memmem there; a page can be megabytes, so a searcher that skips ahead.
  auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                           std::boyer_moore_horspool_searcher(sub.begin(), sub.end()));
  return found == text.end() ? npos : static_cast<std::size_t>(found - text.begin());
#else
  // glibc's memmem stays linear whatever a hostile page repeats.
  const void* found = memmem(text.data() + from, text.size() - from, sub.data(), sub.size());
  return found == nullptr ? npos : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
#endif
}

// Only a–z fold, so a double-byte character matches only itself; `sub` must not be empty, as its
// first byte is read.
std::size_t findBytesIgnoringCase(std::string_view text, std::string_view sub, std::size_t from) {
  const char first = upperAscii(sub.front());
  // Stops while a whole `sub` still fits, so no comparison reads past the end.
  for (std::size_t i = from; i + sub.size() <= text.size(); ++i) {
    if (upperAscii(text[i]) != first) continue;
    std::size_t k = 1;
    while (k < sub.size() && upperAscii(text[i + k]) == upperAscii(sub[k])) ++k;
    if (k == sub.size()) return i;
  }
  return npos;
}

// The 0-based offset of the first occurrence of a non-empty `sub` at or after
// `from` that begins on a character, stepping from `from` as the first byte of
// a character; npos when there is none.
std::size_t findCharacterwise(std::string_view text, std::string_view sub, std::size_t from, LetterCase letterCase) {
  // The byte after a rejected candidate becomes the new known boundary, so beginsCharacter never
  // scans back over bytes already settled. Seeking 0xA1 in 0xB0 0xA1 from 0 finds offset 1,
  // rejects it and ends with npos.
  std::size_t boundary = from;
  while (from < text.size()) {
    std::size_t candidate =
        letterCase == LetterCase::any ? findBytesIgnoringCase(text, sub, from) : findBytes(text, sub, from);
    if (candidate == npos || beginsCharacter(text, boundary, candidate)) return candidate;
    // The candidate is the second byte of a character, so the next byte begins one.
    boundary = from = candidate + 1;
  }
  return npos;
}

bool isSpaceAt(std::string_view text, std::size_t i, std::size_t length) {
  constexpr std::string_view fullWidthSpace = "　"_cp936;
  // Only ' ' and the full-width space count; tabs and line breaks are kept.
  return length == 1 ? text[i] == ' ' : text.substr(i, 2) == fullWidthSpace;
}

// A space or a byte from 9 to 13 (tab to carriage return); used only before a number.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Full-width forms of ASCII characters and the full-width space become their
// single-byte forms, so that numbers typed in full width read as numbers.
Text foldFullWidth(std::string_view text) {
  Text folded;
  folded.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = characterLength(text, i);
    auto lead = static_cast<unsigned char>(text[i]);
    auto trail = length == 2 ? static_cast<unsigned char>(text[i + 1]) : 0;
    // The second byte minus 0x80 lies in 0x21..0x7E; for example 0xB1 gives 0x31, the byte of '1'.
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      folded += static_cast<char>(trail - 0x80);
    } else if (lead == 0xA1 && trail == 0xA1) {
      folded += ' ';
    } else {
      folded.append(text.substr(i, length));
    }
    i += length;
  }
  return folded;
}

std::size_t skipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  return i;
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i;
}

// A real with the given number of significant digits, as "%.<digits>g" writes it.
Text realToText(double real, int digits) {
  char buffer[64];
  // "%g" drops trailing zeros and uses exponent form for very large or small magnitudes: 0.5 gives
  // "0.5".
  int length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, real);
  return Text(buffer, static_cast<std::size_t>(length));
}

int clampToInt(double whole) {
  // NaN gives 0 and values beyond int's range saturate, rather than reaching a cast whose result
  // is undefined.
  if (std::isnan(whole)) return 0;
  if (whole >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (whole <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(whole);
}

// A value whose fraction lies within 1e-12 of the next whole number away from
// zero counts as that whole number.
double withTolerance(double real) {
  double whole = 0;
  double fraction = std::modf(real, &whole);
  // 2.9999999999995 has a fraction above the threshold and becomes 3, so truncating it gives 3
  // rather than 2; -1.9999999999999 becomes -2.
  if (std::fabs(fraction) > 0.999999999999) return whole + (real > 0 ? 1 : -1);
  return real;
}

template <class T>
T readNumber(const Bytes& bytes, std::size_t offset) {
  // The zeroed buffer makes bytes past the end read as zero: reading an int32 at the next-to-last
  // byte copies two bytes and leaves the other two zero. Copying into `value` avoids reading a
  // misaligned address.
  unsigned char raw[sizeof(T)] = {};
  if (offset < bytes.size()) std::memcpy(raw, bytes.data() + offset, std::min(sizeof(T), bytes.size() - offset));
  T value;
  std::memcpy(&value, raw, sizeof(T));
  return value;
}

template <class T>
Bytes littleEndianBytes(T number) {
  Bytes bytes(sizeof(T));
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    // The unsigned cast makes the shift defined for negative numbers; byte i takes bits 8i to
    // 8i+7, so the low byte comes first on any host: int16 -2 gives FE FF.
    bytes[i] = static_cast<std::uint8_t>(static_cast<std::make_unsigned_t<T>>(number) >> (8 * i));
  }
  return bytes;
}

}  // namespace

void TextList::removeFirst() {
  if (!items_.empty()) items_.erase(items_.begin());
}

int textLength(std::string_view text) { return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX)); }

int findText(std::string_view text, std::string_view sub, int start, LetterCase letterCase) {
  std::size_t from = startOffset(start);
  // A start past the end gives -1 even for an empty `sub`; within range an empty `sub` gives 1
  // whatever the start.
  if (from >= text.size()) return -1;
  if (sub.empty()) return 1;
  std::size_t found = findCharacterwise(text, sub, from, letterCase);
  return found == npos ? -1 : toPosition(found);
}

Text leftText(std::string_view text, int n) {
  // An n beyond the length takes the whole text, since substr cuts at the end.
  return n <= 0 ? Text() : Text(text.substr(0, static_cast<std::size_t>(n)));
}

Text rightText(std::string_view text, int n) {
  if (n <= 0) return {};
  std::size_t count = std::min(text.size(), static_cast<std::size_t>(n));
  return Text(text.substr(text.size() - count));
}

Text midText(std::string_view text, int start, int n) {
  // The start must lie in 1..size; a count past the end stops there: midText("abcd", 3, 10) gives
  // "cd".
  if (start < 1 || static_cast<std::size_t>(start) > text.size() || n <= 0) return {};
  return Text(text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(n)));
}

Text replaceText(std::string_view text, std::string_view sub, std::string_view replacement, int start, int maxCount,
                 LetterCase letterCase) {
  std::size_t from = startOffset(start);
  if (sub.empty() || from >= text.size()) return Text(text);
  // Bytes before the start are copied unchanged and never searched.
  Text out(text.substr(0, from));
  // A negative maxCount (kNoLimit) sets no limit; 0 replaces nothing.
  for (int count = 0; maxCount < 0 || count < maxCount; ++count) {
    std::size_t found = findCharacterwise(text, sub, from, letterCase);
    if (found == npos) break;
    out.append(text.substr(from, found - from)).append(replacement);
    // The search resumes after the match, so matches never overlap and the replacement is never
    // searched: "aa" in "aaa" is replaced once.
    from = found + sub.size();
  }
  out.append(text.substr(from));
  return out;
}

TextList splitText(std::string_view text, std::string_view separator, int maxCount) {
  TextList list;
  // An empty text gives an empty list, not a list holding one empty text.
  if (text.empty() || maxCount == 0) return list;
  if (separator.empty()) {
    list.append(Text(text));
    return list;
  }
  std::size_t from = 0;
  for (std::size_t found; (found = findCharacterwise(text, separator, from, LetterCase::exact)) != npos;) {
    list.append(Text(text.substr(from, found - from)));
    // Once the count is reached the rest is dropped: splitText("a,b,c", ",", 2) gives "a" and "b".
    // A negative maxCount never equals a count, which is at least 1 here.
    if (list.count() == maxCount) return list;
    from = found + separator.size();
  }
  // A trailing separator adds no empty last piece ("a," gives "a"), while a leading one gives an
  // empty first piece (",a" gives "" and "a").
  if (from < text.size()) list.append(Text(text.substr(from)));
  return list;
}

Text trimSpaces(std::string_view text) {
  std::size_t first = npos;
  std::size_t last = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = characterLength(text, i);
    if (isLeadByte(text[i]) && length == 1) break;  // an incomplete character at the end is dropped
    if (!isSpaceAt(text, i, length)) {
      if (first == npos) first = i;
      // `last` marks the end of the last character that is not a space, so spaces inside the text
      // stay.
      last = i + length;
    }
    i += length;
  }
  // A text that is empty or all spaces gives the empty text.
  return first == npos ? Text() : Text(text.substr(first, last - first));
}

Text removeSpaces(std::string_view text) {
  Text out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = characterLength(text, i);
    if (isLeadByte(text[i]) && length == 1) break;
    if (!isSpaceAt(text, i, length)) out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

Text upperCase(std::string_view text) {
  Text out(text);
  // Stepping by characters means a second byte that falls in a–z is never changed.
  for (std::size_t i = 0; i < out.size(); i += characterLength(out, i)) out[i] = upperAscii(out[i]);
  return out;
}

// Code 0 gives the empty text, as a text holds no zero byte.
Text charFromCode(std::uint8_t code) { return code == 0 ? Text() : Text(1, static_cast<char>(code)); }

Text blankText(int n) { return n < 1 ? Text() : Text(static_cast<std::size_t>(n), ' '); }

int compareText(std::string_view a, std::string_view b, LetterCase letterCase) {
  std::size_t common = std::min(a.size(), b.size());
  bool exact = letterCase == LetterCase::exact;
  for (std::size_t i = 0; i < common; ++i) {
    // Bytes compare unsigned, so a lead byte sorts after ASCII. With any case 'a' reads as 'A'
    // (0x41) and sorts before '_' (0x5F); exactly, 'a' (0x61) sorts after it.
    auto x = static_cast<unsigned char>(exact ? a[i] : upperAscii(a[i]));
    auto y = static_cast<unsigned char>(exact ? b[i] : upperAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is a prefix of the other, the shorter one sorts first.
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

Text joinText(std::initializer_list<std::string_view> parts) {
  Text joined;
  for (std::string_view part : parts) joined.append(part);
  return joined;
}

std::int32_t textToInt(std::string_view text) {
  Text folded = foldFullWidth(text);
  std::size_t i = skipBlanks(folded);
  // Reading stops at the first byte that is not a digit: " 12ab" gives 12 and "abc" gives 0.
  bool negative = i < folded.size() && folded[i] == '-';
  if (i < folded.size() && (folded[i] == '-' || folded[i] == '+')) ++i;
  std::int64_t value = 0;
  for (std::size_t end = skipDigits(folded, i); i < end; ++i) {
    // The cap at INT_MAX + 1 keeps the 64-bit sum from overflowing and still reads "-2147483648"
    // exactly; the clamp then saturates, so "99999999999" gives INT_MAX.
    value = std::min<std::int64_t>(value * 10 + (folded[i] - '0'), std::int64_t{INT_MAX} + 1);
  }
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

std::int16_t textToShort(std::string_view text) {
  // Only the low 16 bits are kept: 70000 gives 4464, and 40000 gives -25536.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(textToInt(text)) & 0xFFFF));
}

double textToNumber(std::string_view text) {
  Text folded = foldFullWidth(text);
  std::size_t begin = skipBlanks(folded);
  std::size_t i = begin;
  if (i < folded.size() && (folded[i] == '-' || folded[i] == '+')) ++i;
  std::size_t digitsBegin = i;
  i = skipDigits(folded, i);
  // A sign or "." without digits gives 0, while ".5" and "5." are read.
  bool hasDigits = i > digitsBegin;
  if (i < folded.size() && folded[i] == '.') {
    std::size_t fractionEnd = skipDigits(folded, i + 1);
    hasDigits = hasDigits || fractionEnd > i + 1;
    i = fractionEnd;
  }
  if (!hasDigits) return 0;
  if (i < folded.size() && (folded[i] == 'e' || folded[i] == 'E')) {
    std::size_t exponent = i + 1;
    if (exponent < folded.size() && (folded[exponent] == '-' || folded[exponent] == '+')) ++exponent;
    std::size_t exponentEnd = skipDigits(folded, exponent);
    // An exponent without digits is left out of the parsed range, so "3e" reads 3.
    if (exponentEnd > exponent) i = exponentEnd;
  }
  double value = 0;
  // Parsing starts after the sign, as from_chars does not take "+"; the sign is applied on the
  // return.
  auto [end, error] = std::from_chars(folded.data() + digitsBegin, folded.data() + i, value);
  if (error == std::errc::result_out_of_range) value = HUGE_VAL;
  // `begin` holds a sign or a digit here, since digits were found.
  return folded[begin] == '-' ? -value : value;
}

Text numberToText(std::int32_t number) { return std::to_string(number); }
Text numberToText(std::int16_t number) { return std::to_string(number); }
Text numberToText(std::uint8_t number) { return std::to_string(number); }
Text numberToText(std::int64_t number) { return std::to_string(number); }
Text numberToText(float number) { return realToText(static_cast<double>(number), 6); }
// Thirteen significant digits for a double, six for a float: 1.0/3 gives "0.3333333333333".
Text numberToText(double number) { return realToText(number, 13); }

Text textBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker, int start,
                 LetterCase letterCase) {
  constexpr std::string_view quoteWord = "#引号"_cp936;
  Text startText = replaceText(startMarker, quoteWord, "\"");
  Text endText = replaceText(endMarker, quoteWord, "\"");
  int p = findText(text, startText, start, letterCase);
  if (p == -1) return {};
  // The end marker is searched only after the start marker: in "a[b]c" with "[" and "]" the piece
  // starts at 3, "]" is found at 4, and the result is "b".
  p += textLength(startText);
  int q = findText(text, endText, p, letterCase);
  if (q == -1) return {};
  return midText(text, p, q - p);
}

int bytesLength(const Bytes& bytes) { return static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX)); }

Bytes textToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
Bytes textToBytes(std::int16_t number) { return littleEndianBytes(number); }
Bytes textToBytes(std::int64_t number) { return littleEndianBytes(number); }

Text bytesToText(const Bytes& bytes) {
  auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return Text(bytes.begin(), end);
}

Bytes blankBytes(int n) { return n <= 0 ? Bytes() : Bytes(static_cast<std::size_t>(n), 0); }

Bytes leftBytes(const Bytes& bytes, int n) {
  // A negative n takes nothing.
  std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(std::max(n, 0)));
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

Bytes replaceBytes(const Bytes& bytes, const Bytes& sought, const Bytes& replacement, int start, int maxCount) {
  std::size_t from = startOffset(start);
  if (sought.empty() || from >= bytes.size()) return bytes;
  // The bytes are viewed as chars only to reuse findBytes; this search ignores character
  // boundaries.
  std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string_view soughtView(reinterpret_cast<const char*>(sought.data()), sought.size());
  Bytes out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(from));
  for (int count = 0; maxCount < 0 || count < maxCount; ++count) {
    std::size_t found = findBytes(view, soughtView, from);
    if (found == npos) break;
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(found));
    out.insert(out.end(), replacement.begin(), replacement.end());
    from = found + sought.size();
  }
  out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
  return out;
}

ByteValue readBytesAs(const Bytes& bytes, ByteKind kind, int position) {
  std::size_t offset = startOffset(position);
  switch (kind) {
    case ByteKind::byte: return readNumber<std::uint8_t>(bytes, offset);
    case ByteKind::int16: return readNumber<std::int16_t>(bytes, offset);
    case ByteKind::int32: return readNumber<std::int32_t>(bytes, offset);
    case ByteKind::int64: return readNumber<std::int64_t>(bytes, offset);
    case ByteKind::real32: return readNumber<float>(bytes, offset);
    case ByteKind::real64: return readNumber<double>(bytes, offset);
    // A boolean reads four bytes and is true for any nonzero value.
    case ByteKind::boolean: return readNumber<std::int32_t>(bytes, offset) != 0;
    case ByteKind::date: return DateValue{readNumber<double>(bytes, offset)};
    case ByteKind::routineAddress: return readNumber<std::uintptr_t>(bytes, offset);
    case ByteKind::text: break;
  }
  // A text reads from the position up to the first zero byte or the end; a position past the end
  // gives the empty text.
  if (offset >= bytes.size()) return Text();
  auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
  return Text(begin, std::find(begin, bytes.end(), std::uint8_t{0}));
}

// The tolerance applies before rounding: -2.5 truncates to -2 and floors to -3.
int truncateToInt(double real) { return clampToInt(std::trunc(withTolerance(real))); }

int floorToInt(double real) { return clampToInt(std::floor(withTolerance(real))); }

Text pointerToText(const char* address) { return address == nullptr ? Text() : Text(address); }

Bytes pointerToBytes(const void* address, int n) {
  if (address == nullptr || n <= 0) return {};
  const auto* begin = static_cast<const std::uint8_t*>(address);
  // Exactly n bytes are copied from the address, so the caller must make that many readable.
  return Bytes(begin, begin + n);
}

}  // namespace ganvor
