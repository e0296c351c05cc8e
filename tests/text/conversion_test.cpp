/*
 * Checks percent decoding, UTF-8 to code page 936 conversion and the UTF-16 converters against
 * fixed values, spelling expected local texts with the _cp936 literal.
 */
#include "text/conversion.h"

#include <gtest/gtest.h>

#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

// With false the decoded bytes stay as they are: "+" stays, a trailing "%" is dropped and "%00"
// leaves nothing.
TEST(PercentDecode, WorkedValues) {
  struct Case {
    std::string_view text, expected;
  };
  const Case cases[] = {
      {"%41", "A"},
      {"%e5%A5%bd", "\xE5\xA5\xBD"},
      {"%4", "@"},  // the missing digit reads as 0
      {"%", ""},
      {"%G1", "\xE1"},
      {"%;x", "\xDE"},  // both bytes after "%" are consumed
      {"%00", ""},
      {"a+b", "a+b"},
      {"%41%42", "AB"},
      {"100%", "100"},
      {"100%;", "100\xE0"},
      {"%%41",
       "\xE4"
       "1"},
      {"%2f", "/"},
      {"中%41"_cp936, "中A"_cp936},
  };
  for (const Case& c : cases) EXPECT_EQ(percentDecode(c.text, false), c.expected) << c.text;
}

// With true the result is read as UTF-8 and converted, including bytes that were never escaped.
TEST(PercentDecode, ConvertsFromUtf8) {
  EXPECT_EQ(percentDecode("%E5%A5%BD", true), "\xBA\xC3");
  EXPECT_EQ(percentDecode("%41%42", true), "AB");
  EXPECT_EQ(percentDecode("\xE5\xA5\xBD"
                          "x",
                          true),
            "好x"_cp936);
  EXPECT_EQ(percentDecode("", true), "");
  EXPECT_EQ(percentDecode("%E5%A5", true), "?");  // an incomplete sequence
}

// utf8BytesToLocal stops at the first zero byte, so the "b" after it is lost.
TEST(Utf8ToLocal, TextAndBytes) {
  EXPECT_EQ(utf8ToLocal("\xE4\xB8\xAD\xE6\x96\x87"), "中文"_cp936);
  EXPECT_EQ(utf8ToLocal("\xE0\xB8\x81"), "?");  // Thai is not in code page 936
  EXPECT_EQ(utf8ToLocal("a\xFF"
                        "b"),
            "a?b");
  EXPECT_EQ(utf8BytesToLocal(Bytes{'a', 0xE4, 0xB8, 0xAD, 0, 'b'}), "a中"_cp936);
  EXPECT_EQ(utf8BytesToLocal(Bytes{}), "");
}

// multiByteToUtf16 reads UTF-8 and utf16ToMultiByte writes code page 936 by default; both stop at
// an embedded zero even when the view's length goes past it.
TEST(CodePageConverters, DefaultsAndTerminators) {
  EXPECT_EQ(multiByteToUtf16("\xE4\xB8\xAD"), u"中");
  EXPECT_EQ(multiByteToUtf16("中"_cp936, os::CodePage::local), u"中");
  EXPECT_EQ(multiByteToUtf16(std::string_view("a\0b", 3)), u"a");
  EXPECT_EQ(utf16ToMultiByte(u"中"), "中"_cp936);  // the default code page is 936
  EXPECT_EQ(utf16ToMultiByte(u"中", os::CodePage::utf8), "\xE4\xB8\xAD");
  EXPECT_EQ(utf16ToMultiByte(std::u16string_view(u"a\0b", 3)), "a");
}

}  // namespace
}  // namespace ganvor
