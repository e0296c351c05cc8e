// Texts, bytes and text lists, and the primitives every part of the system
// cuts pages with.
//
// A text is a byte string in code page 936 that holds no zero byte. Lengths,
// positions and counts are bytes; positions are 1-based and a search that
// finds nothing gives -1. A byte of 0x80 or more leads a two-byte character:
// search, replacement, splitting, trimming and upper-casing step over such a
// character whole, so no match begins on its second byte. Nothing here fails:
// arguments out of range give the empty result or -1.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ganvor {

using Text = std::string;
using Bytes = std::vector<std::uint8_t>;

// A maximum count that sets no limit.
inline constexpr int kNoLimit = -1;

// An ordered list of texts, indexed 1 to count.
class TextList {
 public:
  TextList() = default;
  TextList(std::initializer_list<std::string_view> items) : items_(items.begin(), items.end()) {}

  int count() const { return static_cast<int>(items_.size()); }
  // The element at a 1-based index; the index must lie in 1..count.
  const Text& at(int index) const { return items_.at(static_cast<std::size_t>(index - 1)); }
  void append(Text text) { items_.push_back(std::move(text)); }
  void removeFirst();
  void clear() { items_.clear(); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool operator==(const TextList&) const = default;

 private:
  std::vector<Text> items_;
};

// How letters compare: exactly, or an ASCII letter with either of its cases.
// Double-byte characters always compare exactly.
enum class LetterCase { exact, any };

// Text operations.
int textLength(std::string_view text);
int findText(std::string_view text, std::string_view sub, int start = 0, LetterCase letterCase = LetterCase::exact);
Text leftText(std::string_view text, int n);
Text rightText(std::string_view text, int n);
Text midText(std::string_view text, int start, int n);
Text replaceText(std::string_view text, std::string_view sub, std::string_view replacement = {}, int start = 0,
                 int maxCount = kNoLimit, LetterCase letterCase = LetterCase::exact);
TextList splitText(std::string_view text, std::string_view separator = ",", int maxCount = kNoLimit);
Text trimSpaces(std::string_view text);
Text removeSpaces(std::string_view text);
Text upperCase(std::string_view text);
Text charFromCode(std::uint8_t code);
Text blankText(int n);
int compareText(std::string_view a, std::string_view b, LetterCase letterCase = LetterCase::exact);
Text joinText(std::initializer_list<std::string_view> parts);
std::int32_t textToInt(std::string_view text);
std::int16_t textToShort(std::string_view text);
double textToNumber(std::string_view text);
Text numberToText(std::int32_t number);
Text numberToText(std::int16_t number);
Text numberToText(std::uint8_t number);
Text numberToText(std::int64_t number);
Text numberToText(float number);
Text numberToText(double number);
// The piece between the markers; "#引号" in a marker stands for a double quote.
Text textBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker, int start = 0,
                 LetterCase letterCase = LetterCase::exact);

// Byte and number operations.
int bytesLength(const Bytes& bytes);
Bytes textToBytes(std::string_view text);
Bytes textToBytes(std::int16_t number);
Bytes textToBytes(std::int64_t number);
// The bytes up to the first zero byte, as a text.
Text bytesToText(const Bytes& bytes);
Bytes blankBytes(int n);
Bytes leftBytes(const Bytes& bytes, int n);
Bytes replaceBytes(const Bytes& bytes, const Bytes& sought, const Bytes& replacement = {}, int start = 0,
                   int maxCount = kNoLimit);
template <class... Parts>
Bytes joinBytes(const Parts&... parts) {
  Bytes joined;
  (joined.insert(joined.end(), parts.begin(), parts.end()), ...);
  return joined;
}

enum class ByteKind {
  byte = 1,
  int16 = 2,
  int32 = 3,
  int64 = 4,
  real32 = 5,
  real64 = 6,
  boolean = 7,
  date = 8,
  routineAddress = 9,
  text = 10,
};

// A date as days since 30 December 1899, the form dates take in bytes.
struct DateValue {
  double days;
  bool operator==(const DateValue&) const = default;
};

using ByteValue = std::variant<std::uint8_t, std::int16_t, std::int32_t, std::int64_t, float, double, bool, DateValue,
                               std::uintptr_t, Text>;

// The value of a kind read at a 1-based position; missing bytes read as zero.
ByteValue readBytesAs(const Bytes& bytes, ByteKind kind, int position = 1);

int truncateToInt(double real);
int floorToInt(double real);

Text pointerToText(const char* address);
Bytes pointerToBytes(const void* address, int n);

}  // namespace ganvor
