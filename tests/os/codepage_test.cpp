#include "os/codepage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "text/cp936_literal.h"
#include "text/text.h"

namespace ganvor::os {
namespace {

using namespace literals;

TEST(CodePage, DecodesLocalTextAndMarksMalformedBytes) {
  struct Case {
    std::string_view local;
    std::u16string_view expected;
  };
  const Case cases[] = {
      {"a"_cp936, u"a"},
      {"中文"_cp936, u"中文"},
      {"\x80", u"€"},         // the one single-byte character above ASCII
      {"a\xD6", u"a\uFFFD"},  // a lead byte cut off at the end
      {"\xFF"
       "b",
       u"\uFFFDb"},                // a byte that leads nothing
      {"\xD6\x30z", u"\uFFFD0z"},  // a lead byte before a byte that cannot follow it keeps that byte
      {"\x81 a", u"\uFFFD a"},     // the space too
      {{"a\0b", 3}, {u"a\0b", 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toUtf16(c.local, CodePage::local), c.expected) << c.local;
    EXPECT_EQ(toUtf16(c.local, CodePage::systemDefault), c.expected) << c.local;
  }
}

TEST(CodePage, DecodesUtf8AndMarksMalformedBytes) {
  EXPECT_EQ(toUtf16("\xE4\xB8\xAD", CodePage::utf8), u"中");
  EXPECT_EQ(toUtf16("a\xC3", CodePage::utf8), u"a\uFFFD");
  EXPECT_EQ(toUtf16("\xC3(x", CodePage::utf8), u"\uFFFD(x");
  EXPECT_EQ(toUtf16("\xED\xA0\x80", CodePage::utf8).find(char16_t{0xD800}), std::u16string::npos);
}

TEST(CodePage, ReplacesEachMalformedUtf8PieceOnce) {
  struct Case {
    std::string_view utf8;
    std::u16string_view expected;
  };
  const Case cases[] = {
      {"\xFF\xFF\xFF", u"\uFFFD\uFFFD\uFFFD"},  // a run of bytes that start nothing
      {"a\x80\xBF"
       "b\xF5",
       u"a\uFFFD\uFFFDb\uFFFD"},                      // stray continuation bytes
      {"x\xE4\xB8", u"x\uFFFD"},                      // one replacement for a sequence cut at the end
      {"\xE4\xB8x\xE4\xB8\xAD", u"\uFFFD\uFFFDx中"},  // cut in the middle: each byte on its own
      {"\xE0\x80\x80z", u"\uFFFDz"},                  // an overlong form
      {"\xF4\x90\x80\x80z", u"\uFFFDz"},              // past U+10FFFF
      {"\xED\xA0\x80z", u"\uFFFDz"},                  // a surrogate
      {"\xF0\x9F\x98\x80", u"\U0001F600"},            // well-formed, four bytes
  };
  for (const Case& c : cases) EXPECT_EQ(toUtf16(c.utf8, CodePage::utf8), c.expected) << c.utf8;
  std::string hostile;
  for (int i = 0; i < 1000; ++i)
    hostile +=
        "\xFF"
        "a\xC3";
  EXPECT_EQ(fromUtf16(toUtf16(hostile, CodePage::utf8), CodePage::local).size(), hostile.size());
  EXPECT_EQ(fromUtf16(u"\uFFFD中", CodePage::local), "?中"_cp936);
}

TEST(CodePage, EncodesWithDefaultCharacters) {
  EXPECT_EQ(fromUtf16(u"中文", CodePage::local), "中文"_cp936);
  EXPECT_EQ(fromUtf16(u"€", CodePage::local), "\x80");
  EXPECT_EQ(fromUtf16(u"a\u0E01b", CodePage::local), "a?b");      // Thai is not in code page 936
  EXPECT_EQ(fromUtf16(u"a\U0001F600b", CodePage::local), "a?b");  // one default character per code point
  EXPECT_EQ(fromUtf16(u"a\xD800"
                      u"b",
                      CodePage::local),
            "a?b");  // a lone surrogate
  EXPECT_EQ(fromUtf16(u"a\xDC00", CodePage::utf8), "a\xEF\xBF\xBD");
  EXPECT_EQ(fromUtf16(u"中", CodePage::utf8), "\xE4\xB8\xAD");
}

TEST(CodePage, PrecomposesBaseAndMark) {
  // e + combining acute is é, which code page 936 holds as a pinyin letter.
  EXPECT_EQ(fromUtf16(u"e\u0301", CodePage::local, Composition::precompose), "é"_cp936);
  EXPECT_EQ(fromUtf16(u"u\u0308\u0304", CodePage::local, Composition::precompose), "ǖ"_cp936);
  EXPECT_EQ(fromUtf16(u"\u304B\u3099", CodePage::local, Composition::precompose), "が"_cp936);
  EXPECT_EQ(fromUtf16(u"e\u0301", CodePage::local), "e?");
  EXPECT_EQ(fromUtf16(u"x\u0301", CodePage::local, Composition::precompose), "x?");
}

TEST(CodePage, LocalToUtf8) {
  EXPECT_EQ(localToUtf8("好a"_cp936),
            "\xE5\xA5\xBD"
            "a");
  EXPECT_EQ(localToUtf8("a\xFF"), "a\xEF\xBF\xBD");
}

TEST(CodePage, StrictGb18030GivesNothingForInvalidUtf8) {
  EXPECT_EQ(utf8ToGb18030("\xE5\xA5\xBD"
                          "1.0"),
            std::optional<std::string>("\xBA\xC3"
                                       "1.0"));
  EXPECT_EQ(utf8ToGb18030("\xF0\x9F\x98\x80"), std::optional<std::string>("\x94\x39\xFC\x36"));
  EXPECT_EQ(gb18030ToUtf8("\xBA\xC3\x94\x39\xFC\x36"), "\xE5\xA5\xBD\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8ToGb18030(""), std::optional<std::string>(""));
  EXPECT_EQ(utf8ToGb18030("ok\xE5\xA5"), std::nullopt);   // incomplete at the end
  EXPECT_EQ(utf8ToGb18030("\xBA\xC3 ok"), std::nullopt);  // code page 936 bytes, not UTF-8
}

TEST(CodePage, LongInputsConvertWhole) {
  std::string local;
  for (int i = 0; i < 20000; ++i) local += "中a"_cp936;
  std::u16string units = toUtf16(local, CodePage::local);
  EXPECT_EQ(units.size(), 40000u);
  EXPECT_EQ(fromUtf16(units, CodePage::local), local);
  EXPECT_EQ(localToUtf8(local).size(), 80000u);
}

TEST(CodePage, ThreadsConvertAtOnce) {
  // Download workers convert names while the window thread converts pages:
  // each thread must get its own converter state.
  const std::string local = joinText({"纯棉短袖衬衫 a"_cp936, "\xFF"});
  const std::u16string expected = toUtf16(local, CodePage::local);
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < mismatches.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        std::u16string units = toUtf16(local, CodePage::local);
        if (units != expected || fromUtf16(units, CodePage::local) != "纯棉短袖衬衫 a?"_cp936) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(CodePage, ThreadsThatEndLeaveTheOthersConverting) {
  // Download threads come and go while the window thread converts pages;
  // a thread's end must not take a conversion away from the others.
  const std::string utf8 = "\xE7\xBA\xAF\xE6\xA3\x89 a";
  std::atomic<bool> done = false;
  int mismatches = 0;
  std::thread steady([&] {
    while (!done) mismatches += fromUtf16(toUtf16(utf8, CodePage::utf8), CodePage::local) != "纯棉 a"_cp936;
  });
  for (int i = 0; i < 50; ++i) {
    std::thread([&] { EXPECT_EQ(localToUtf8("纯棉 a"_cp936), utf8); }).join();
  }
  done = true;
  steady.join();
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace ganvor::os
