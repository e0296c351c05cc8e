#include "text/unescape.h"

#include <gtest/gtest.h>

#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

TEST(UnescapeUnicode, Table) {
  struct Case {
    std::string_view text, expected;
  };
  const Case cases[] = {
      {R"(\u5c0f\u5e97)", "小店"_cp936},
      {"ab%41", "abA"},
      {"Tom's", "Tom's"},
      {"line1\r\nline2", "line1\r\nline2"},
      // A lone line feed makes the literal invalid: only the decoded escapes remain.
      {"x\n%u4E2Dy", "中"_cp936},
      {"’ and {$}"_cp936, "' and \r\n"},
      {"", ""},
      {"plain 中文"_cp936, "plain 中文"_cp936},
      {"\rab", "ab"},                         // a carriage return in front is dropped
      {R"(a\\b\/c\x41\101\0z)", "a\\b/cAA"},  // the literal's own escapes; \0 ends the text
      {R"(\t\"\q)", "\t\"q"},
      {R"(%u4e2d%zz%)", "中%zz%"_cp936},
      {R"(\x25\x34\x31)", "A"},  // "%41" spelled by escapes is unescaped afterwards
      {R"(ends in \)", ""},      // a backslash as the last byte: the fallback has nothing
      {"\xFF", "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(unescapeUnicode(c.text), c.expected) << c.text;
}

TEST(FallbackUnescape, KeepsOnlyEscapes) {
  struct Case {
    std::string_view text, expected;
  };
  const Case cases[] = {
      {"%uABCD", "%"},  // the leading decimal digits of ABCD read as 0
      {"%u0041", "A"},
      {"%u4E2Dxy", "中"_cp936},
      {"a%41b", "A"},
      {"%4", "%"},  // too close to the end for two digits
      {"%00", ""},
      // Too short for "%u": "u1" is read as two digits, -2 and 1, giving -31.
      {"%u12", "￡???"_cp936},
      {"%GG", "????"},  // each non-digit counts as -2: the value -34 becomes four default characters
  };
  for (const Case& c : cases) EXPECT_EQ(fallbackUnescape(c.text), c.expected) << c.text;
}

TEST(HexToInteger, DigitsAndOtherBytes) {
  EXPECT_EQ(hexToInteger("4e2D"), 0x4E2D);
  EXPECT_EQ(hexToInteger(""), 0);
  EXPECT_EQ(hexToInteger("G"), -2);
  EXPECT_EQ(hexToInteger("1G"), 14);
  EXPECT_EQ(hexToInteger("FFFFFFFFFFFFFFFFFF"), -1);  // wraps
}

TEST(WideBytesToLocal, StopsAtZeroUnit) {
  EXPECT_EQ(wideBytesToLocal(Bytes{0x2D, 0x4E, 0x41, 0, 0, 0, 0x42, 0}), "中A"_cp936);
  EXPECT_EQ(wideBytesToLocal(Bytes{0x41}), "");
  EXPECT_EQ(wideBytesToLocal(Bytes{}), "");
}

}  // namespace
}  // namespace ganvor
