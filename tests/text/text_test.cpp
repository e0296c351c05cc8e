/*
 * Checks the code page 936 text helpers: searching, cutting, replacing and splitting, spaces and
 * case, numbers, reals to int, text between markers, TextList and byte buffers. Positions count
 * from 1, and searches step by whole characters, with a lead byte taking the byte after it.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "support/text_list_printer.h"
#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

// 中 is D6 D0 and 文 is CE C4: their middle bytes D0 CE look like a character of their own.
constexpr std::string_view kChinese = "中文"_cp936;

// findText gives a one-based position or -1. A start below 1 searches from the beginning, a start
// past the end finds nothing, and an empty sub-text gives 1 while the start lies within the text.
TEST(FindText, Table) {
  struct Case {
    std::string_view text, sub;
    int start;
    LetterCase letterCase;
    int expected;
  };
  constexpr LetterCase exact = LetterCase::exact;
  constexpr LetterCase any = LetterCase::any;
  const Case cases[] = {
      {"abcabc", "c", 4, exact, 6},
      {"abcabc", "c", 7, exact, -1},
      {"abcabc", "c", 0, exact, 3},
      {"abcabc", "c", -5, exact, 3},
      {"abc", "", 2, exact, 1},  // the empty sub-text gives 1, not the start
      {"abc", "", 4, exact, -1},
      {"", "", 0, exact, -1},
      {"Detail.TMALL", "tmall", 0, any, 8},
      {"Detail.TMALL", "tmall", 0, exact, -1},
      {"ab", "abc", 0, exact, -1},
      // B0 41 is one character: its second byte is no "A".
      {"\xB0"
       "AA",
       "A", 0, exact, 3},
      {"\xB0"
       "A",
       "A", 0, exact, -1},
      {"\xB0"
       "a",
       "A", 0, any, -1},
      {kChinese, "\xD0\xCE", 0, exact, -1},
      {kChinese, "文"_cp936, 0, exact, 3},
      // The search steps from its start as if a character began there.
      {kChinese, "\xD0\xCE", 2, exact, 2},
      // A lead byte as the last byte still matches itself.
      {"a\xB0", "\xB0", 0, exact, 2},
      // A long run of double-byte characters before the match.
      {"中中中中中中中a"_cp936, "a", 0, exact, 15},
      {"中中中中中中中"_cp936, "\xD0", 0, exact, -1},
      {"中中中中中中中"_cp936, "\xD6", 0, exact, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findText(c.text, c.sub, c.start, c.letterCase), c.expected)
        << "text '" << c.text << "' sub '" << c.sub << "' start " << c.start;
  }
}

// midText takes a one-based start and clips its count to the end, yet unlike findText a start of 0
// gives an empty text. leftText and rightText take the whole text for too large counts.
TEST(CutText, LeftRightMid) {
  EXPECT_EQ(midText("abcdef", 5, 10), "ef");
  EXPECT_EQ(midText("abc", 4, 1), "");
  EXPECT_EQ(midText("abc", 0, 2), "");
  EXPECT_EQ(midText("abc", 2, 0), "");
  EXPECT_EQ(leftText("abc", -1), "");
  EXPECT_EQ(leftText("abc", 2), "ab");
  EXPECT_EQ(rightText("abc", 0), "");
  EXPECT_EQ(rightText("abc", 10), "abc");
  EXPECT_EQ(rightText("abc", 2), "bc");
  // Byte counts may cut a character in two.
  EXPECT_EQ(leftText(kChinese, 1), "\xD6");
  // textLength counts bytes: two characters of two bytes each give 4.
  EXPECT_EQ(textLength(kChinese), 4);
}

// replaceText copies the bytes before its one-based start and replaces at most maxCount
// occurrences, all of them for kNoLimit. An empty sub-text or a start past the end leaves the text
// unchanged.
TEST(ReplaceText, Table) {
  struct Case {
    std::string_view text, sub, replacement;
    int start, maxCount;
    LetterCase letterCase;
    std::string_view expected;
  };
  constexpr LetterCase exact = LetterCase::exact;
  constexpr LetterCase any = LetterCase::any;
  // In the B0 41 41 row the first A is B0's second byte, so only the second A changes.
  const Case cases[] = {
      {"aaa", "a", "b", 0, 2, exact, "bba"},
      {"aaa", "a", "b", 0, 0, exact, "aaa"},
      {"aaa", "a", "b", 0, kNoLimit, exact, "bbb"},
      {"xAx", "a", "", 0, kNoLimit, any, "xx"},
      {"xAx", "a", "", 0, kNoLimit, exact, "xAx"},
      {"aXa", "a", "b", 2, kNoLimit, exact, "aXb"},   // bytes before the start are copied
      {"aa", "a", "aa", 0, kNoLimit, exact, "aaaa"},  // the inserted text is not searched again
      {"aaaa", "aa", "b", 0, kNoLimit, exact, "bb"},  // occurrences do not overlap
      {"", "a", "b", 0, kNoLimit, exact, ""},
      {"abc", "", "x", 0, kNoLimit, exact, "abc"},
      {"abc", "a", "x", 4, kNoLimit, exact, "abc"},
      {"\xB0"
       "AA",
       "A", "-", 0, kNoLimit, exact,
       "\xB0"
       "A-"},
      {kChinese, "\xD0\xCE", "-", 0, kNoLimit, exact, kChinese},
      // After a match the next byte counts as a character's first byte.
      {"\xB0\xB0\xB0", "\xB0", "-", 0, kNoLimit, exact, "---"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replaceText(c.text, c.sub, c.replacement, c.start, c.maxCount, c.letterCase), c.expected)
        << "text '" << c.text << "' sub '" << c.sub << "'";
  }
}

// splitText drops the empty piece after a final separator but keeps the one before a leading
// separator. An empty separator gives the whole text, and maxCount keeps the first pieces without
// joining the rest into the last.
TEST(SplitText, Table) {
  struct Case {
    std::string_view text, separator;
    int maxCount;
    TextList expected;
  };
  const Case cases[] = {
      {"a,,b,", ",", kNoLimit, {"a", "", "b"}},
      {"", ",", kNoLimit, {}},
      {"a,b,c", ",", 2, {"a", "b"}},
      {"a,b,c", ",", 3, {"a", "b", "c"}},
      {"a,b,c", ",", 0, {}},
      {"a,b", "", kNoLimit, {"a,b"}},
      {",a", ",", kNoLimit, {"", "a"}},
      {"a&#b&#", "&#", kNoLimit, {"a", "b"}},
      // The comma after B0 belongs to B0's character.
      {"\xB0,a,b", ",", kNoLimit, {"\xB0,a", "b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(splitText(c.text, c.separator, c.maxCount), c.expected) << c.text;
  }
}

// trimSpaces strips ASCII and full-width spaces at both ends and removeSpaces strips them
// everywhere, with tabs staying in both; upperCase changes ASCII letters only. A lone lead byte at
// the end is dropped by both space functions but kept by upperCase.
TEST(SpacesAndCase, Table) {
  struct Case {
    std::string_view text, trimmed, withoutSpaces, upper;
  };
  const Case cases[] = {
      {"　a b "_cp936, "a b", "ab", "　A B "_cp936},
      {"\ta ", "\ta", "\ta", "\tA "},
      {"   ", "", "", "   "},
      {"", "", "", ""},
      {"ab\xB0", "ab", "ab", "AB\xB0"},            // a lead byte at the end is an incomplete character
      {" x\xB0 ", "x\xB0 ", "x\xB0 ", " X\xB0 "},  // B0 20 is one character, not a space
      {"ab\xB0"
       "a",
       "ab\xB0"
       "a",
       "ab\xB0"
       "a",
       "AB\xB0"
       "a"},  // a second byte is never upper-cased
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trimSpaces(c.text), c.trimmed) << c.text;
    EXPECT_EQ(removeSpaces(c.text), c.withoutSpaces) << c.text;
    EXPECT_EQ(upperCase(c.text), c.upper) << c.text;
  }
}

// compareText orders by unsigned bytes with a prefix first, and ignores case only with
// LetterCase::any.
TEST(SmallTexts, CharBlankCompareJoin) {
  EXPECT_EQ(charFromCode(0), "");
  EXPECT_EQ(charFromCode(0x41), "A");
  EXPECT_EQ(blankText(0), "");
  EXPECT_EQ(blankText(3), "   ");
  EXPECT_EQ(compareText("abc", "abc"), 0);
  EXPECT_LT(compareText("abc", "abd"), 0);
  EXPECT_GT(compareText("\xB0", "a"), 0);  // bytes compare unsigned
  EXPECT_LT(compareText("ab", "abc"), 0);
  EXPECT_NE(compareText("ABC", "abc"), 0);
  EXPECT_EQ(compareText("ABC", "abc", LetterCase::any), 0);
  EXPECT_EQ(joinText({"a", "", "bc"}), "abc");
}

// textToInt skips ASCII and full-width spaces, reads a sign and ASCII or full-width digits up to
// the first other byte, and clamps to the int range. textToShort keeps the low 16 bits of that
// result: 65601 is 0x10041, giving 65, while INT_MAX gives -1 and INT_MIN gives 0. textToNumber
// also reads a fraction and an exponent, ignoring an e with no digits after it.
TEST(NumbersFromText, Table) {
  struct Case {
    std::string_view text;
    std::int32_t asInt;
    std::int16_t asShort;
    double asNumber;
  };
  const Case cases[] = {
      {"123;", 123, 123, 123},
      {"x", 0, 0, 0},
      {"", 0, 0, 0},
      {"  -42abc", -42, -42, -42},
      {"+7", 7, 7, 7},
      {"１２３"_cp936, 123, 123, 123},
      {"－５．５"_cp936, -5, -5, -5.5},
      {"　９"_cp936, 9, 9, 9},
      {"65601", 65601, 65, 65601},
      {"99999999999", INT_MAX, -1, 99999999999.0},
      {"-99999999999", INT_MIN, 0, -99999999999.0},
      {"3.5kg", 3, 3, 3.5},
      {"-2e3x", -2, -2, -2000},
      {"1e", 1, 1, 1},
      {".5", 0, 0, 0.5},
      {"5.", 5, 5, 5},
      {".", 0, 0, 0},
      {"-", 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textToInt(c.text), c.asInt) << c.text;
    EXPECT_EQ(textToShort(c.text), c.asShort) << c.text;
    EXPECT_DOUBLE_EQ(textToNumber(c.text), c.asNumber) << c.text;
  }
}

// Trailing zeros go, 0.7F shows as 0.7 rather than the digits of its nearest double, and a double
// stops after 13 decimals.
TEST(NumbersToText, EachWidthHasItsFormat) {
  EXPECT_EQ(numberToText(7.0F), "7");
  EXPECT_EQ(numberToText(45.0F), "45");
  EXPECT_EQ(numberToText(0.7F), "0.7");
  EXPECT_EQ(numberToText(std::int32_t{-12}), "-12");
  EXPECT_EQ(numberToText(std::int16_t{-3}), "-3");
  EXPECT_EQ(numberToText(std::uint8_t{200}), "200");
  EXPECT_EQ(numberToText(std::int64_t{1} << 40), "1099511627776");
  EXPECT_EQ(numberToText(1.0 / 3), "0.3333333333333");
  EXPECT_EQ(numberToText(0.1), "0.1");
}

// Both functions treat a real within a small tolerance of a whole number as that number:
// 2.9999999999995 is 5e-13 short of 3, but 69.99999880790710 is about 1.2e-6 short of 70 and stays
// below it. Otherwise truncation goes toward zero and flooring goes down, values beyond int clamp,
// and NaN gives 0.
TEST(RealsToInt, ToleranceNearWholeNumbers) {
  struct Case {
    double real;
    int truncated, floored;
  };
  const Case cases[] = {
      {2.9999999999995, 3, 3},
      {-2.9999999999995, -3, -3},
      {69.99999880790710, 69, 69},  // a single-precision 0.7 times 100 is not within the tolerance
      {2.5, 2, 2},
      {-2.5, -2, -3},
      {-3.0, -3, -3},
      {1e20, INT_MAX, INT_MAX},
      {-1e20, INT_MIN, INT_MIN},
      {std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(truncateToInt(c.real), c.truncated) << c.real;
    EXPECT_EQ(floorToInt(c.real), c.floored) << c.real;
  }
}

// textBetween takes the first start marker and the first end marker after it, or else gives an
// empty text. The "#引号" words in a marker are expanded to quotes before the search.
TEST(TextBetween, Table) {
  struct Case {
    std::string_view text, startMarker, endMarker, expected;
  };
  const Case cases[] = {
      {"x<b>1</b><b>2</b>", "<b>", "</b>", "1"},
      {"x<b>1</b>", "<i>", "</b>", ""},
      {"</b>x<b>1", "<b>", "</b>", ""},  // the end marker only before the start marker
      {"<b></b>", "<b>", "</b>", ""},
      {R"(x"a":1,)", "#引号a#引号:"_cp936, ",", "1"},
      {R"("a":1)", "#引号a#引号:"_cp936, ",", ""},
      {"标题：好货。"_cp936, "标题："_cp936, "。"_cp936, "好货"_cp936},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textBetween(c.text, c.startMarker, c.endMarker), c.expected) << c.text;
  }
}

// at counts from 1, and removeFirst on an empty list does nothing.
TEST(TextList, OneBasedAndRemoveFirst) {
  TextList list{"a", "b"};
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.at(1), "a");
  list.removeFirst();
  EXPECT_EQ(list.at(1), "b");
  list.append("c");
  EXPECT_EQ(list, (TextList{"b", "c"}));
  list.clear();
  list.removeFirst();
  EXPECT_EQ(list.count(), 0);
}

// Numbers become little-endian bytes, and bytesToText stops at the first zero byte. Negative
// counts give empty buffers, and pointerToBytes copies zero bytes within its count.
TEST(Bytes, ConversionsAndCuts) {
  EXPECT_EQ(textToBytes("ab"), (Bytes{'a', 'b'}));
  EXPECT_EQ(textToBytes(std::int16_t{0x1234}), (Bytes{0x34, 0x12}));
  EXPECT_EQ(textToBytes(std::int64_t{-2}), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(bytesToText(Bytes{'a', 0, 'b'}), "a");
  EXPECT_EQ(bytesToText(Bytes{'a', 'b'}), "ab");
  EXPECT_EQ(bytesLength(Bytes{}), 0);
  EXPECT_EQ(blankBytes(2), (Bytes{0, 0}));
  EXPECT_TRUE(blankBytes(-1).empty());
  EXPECT_EQ(leftBytes(Bytes{1, 2, 3}, 5), (Bytes{1, 2, 3}));
  EXPECT_TRUE(leftBytes(Bytes{1, 2, 3}, -1).empty());
  EXPECT_EQ(joinBytes(Bytes{1}, Bytes{}, Bytes{2, 3}), (Bytes{1, 2, 3}));
  EXPECT_TRUE(joinBytes(Bytes{}, Bytes{}).empty());
  EXPECT_EQ(pointerToText("abc"), "abc");
  EXPECT_EQ(pointerToText(nullptr), "");
  const char raw[] = {'x', 0, 'y'};
  EXPECT_EQ(pointerToBytes(raw, 3), (Bytes{'x', 0, 'y'}));
  EXPECT_TRUE(pointerToBytes(raw, 0).empty());
}

// replaceBytes ignores the double-byte rule, so both A bytes after B0 match. Its fourth argument
// is a one-based start, where 3 skips the A at byte 2, and its fifth is the most replacements to
// make.
TEST(Bytes, ReplaceComparesBytesExactly) {
  const Bytes text{0xB0, 'A', 'A', 0};
  EXPECT_EQ(replaceBytes(text, Bytes{'A'}, Bytes{'-'}), (Bytes{0xB0, '-', '-', 0}));
  EXPECT_EQ(replaceBytes(text, Bytes{'A'}, Bytes{}, 0, 1), (Bytes{0xB0, 'A', 0}));
  EXPECT_EQ(replaceBytes(text, Bytes{'A'}, Bytes{}, 3), (Bytes{0xB0, 'A', 0}));
  EXPECT_EQ(replaceBytes(text, Bytes{0}, Bytes{'z'}), (Bytes{0xB0, 'A', 'A', 'z'}));
  EXPECT_EQ(replaceBytes(text, Bytes{}, Bytes{'z'}), text);
}

// readBytesAs reads little-endian from a one-based position, 1 by default, padding past the end
// with zeros: from byte 7 an int32 is 00 78 00 00, which is 'x' << 8. A boolean reads four bytes
// only, so a 1 in the fifth leaves it false, and text runs to the first zero byte.
TEST(Bytes, ReadAsEachKind) {
  const Bytes bytes{0x01, 0x02, 0x03, 0x04, 'h', 'i', 0, 'x'};
  EXPECT_EQ(std::get<std::uint8_t>(readBytesAs(bytes, ByteKind::byte, 2)), 0x02);
  EXPECT_EQ(std::get<std::int16_t>(readBytesAs(bytes, ByteKind::int16)), 0x0201);
  EXPECT_EQ(std::get<std::int32_t>(readBytesAs(bytes, ByteKind::int32)), 0x04030201);
  EXPECT_EQ(std::get<std::int64_t>(readBytesAs(bytes, ByteKind::int64)), 0x7800696804030201);
  // Missing bytes read as zero.
  EXPECT_EQ(std::get<std::int32_t>(readBytesAs(bytes, ByteKind::int32, 7)), 'x' << 8);
  EXPECT_EQ(std::get<std::int32_t>(readBytesAs(bytes, ByteKind::int32, 100)), 0);
  EXPECT_EQ(std::get<bool>(readBytesAs(Bytes{0, 0, 0, 1}, ByteKind::boolean)), true);
  EXPECT_EQ(std::get<bool>(readBytesAs(Bytes{0, 0, 0, 0, 1}, ByteKind::boolean)), false);
  EXPECT_EQ(std::get<float>(readBytesAs(Bytes{0, 0, 0xC0, 0x3F}, ByteKind::real32)), 1.5F);
  EXPECT_EQ(std::get<Text>(readBytesAs(bytes, ByteKind::text)), bytesToText(bytes));
  EXPECT_EQ(std::get<Text>(readBytesAs(bytes, ByteKind::text, 5)), "hi");
  EXPECT_EQ(std::get<Text>(readBytesAs(bytes, ByteKind::text, 9)), "");
}

}  // namespace
}  // namespace ganvor
