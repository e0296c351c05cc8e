#include "regex/regex_matcher.h"

#include <gtest/gtest.h>

#include "support/text_list_printer.h"
#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

TEST(RegexCollect, GroupsOfEveryMatchInPageOrder) {
  struct Case {
    std::string_view text, pattern;
    TextList expected;
  };
  const Case cases[] = {
      {"<i>a</i><i>b</i>\n<i>c</i>", "<i>([^<]*)</i>", {"a", "b", "c"}},
      {"k1=v1;k2=v2;", "(\\w+)=(\\w+);", {"k1", "v1", "k2", "v2"}},
      {"<i></i>", "<i>(.*)</i>", {""}},                                              // an empty group is appended too
      {"x_40x40q90.jpg y_40x40q90.jpg", "(.*)_40x40q90.jpg", {"x_40x40q90.jpg y"}},  // greedy to the last tail
      {"<LI TITLE=\"a\">b</Li>", "<li title=#引号.*#引号>(.*)</li>"_cp936, {"b"}},
      {"no match", "(x)", {}},
      // One "." is one Chinese character.
      {"价格:中文!"_cp936, "价格:(..)!"_cp936, {"中文"_cp936}},
      // "." matches a carriage return, but not a line feed.
      {"a\rb\na", "a(.)", {"\r"}},
      {"<span>\r\n <span>x</span>", "..\\s*<span>(.*)</span>", {"x"}},
      {"ab", "(a)|(b)", {"a", "", "", "b"}},
      {"aaa", "(a*)", {"aaa", ""}},  // after an empty match the search moves one character on
  };
  for (const Case& c : cases) {
    TextList list;
    regexCollect(c.text, c.pattern, list);
    EXPECT_EQ(list, c.expected) << c.text << " / " << c.pattern;
  }
}

TEST(RegexCollect, KeepsWhatTheListHeld) {
  TextList list{"x", "y"};
  regexCollect("<b>1</b>", "<b>(.)</b>", list);
  EXPECT_EQ(list, (TextList{"x", "y", "1"}));
  regexCollect("anything", "([)", list);  // a pattern the engine rejects appends nothing
  EXPECT_EQ(list.count(), 3);
}

TEST(RegexCollect, TheSystemsPatterns) {
  TextList list;
  regexCollect(R"(<li style="background:url(//img/a.jpg_40x40q90.jpg) center no-repeat;">)",
               "style=#引号background:url.(.*)_40x40q90.jpg"_cp936, list);
  EXPECT_EQ(list, (TextList{"//img/a.jpg"}));
  list.clear();
  regexCollect("center no-repeat;\">\r\n    <span>红色</span>"_cp936, R"(center no-repeat;..\s*<span>(.*)</span>)",
               list);
  EXPECT_EQ(list, (TextList{"红色"_cp936}));
}

TEST(RegexCollect, HostileBacktrackingStops) {
  // Alternatives that overlap, on a long run without the final character: the
  // number of ways to split the run grows exponentially, and the engine gives
  // up at its match limit.
  const std::string run(40000, 'a');
  const std::string_view pattern = "(\\w|\\w\\w)+[.!]";
  TextList list;
  regexCollect(run, pattern, list);
  EXPECT_EQ(list.count(), 0);
  // Matches found before the one that ran too long are kept; nothing after it is appended.
  regexCollect("x." + run + " y.", pattern, list);
  EXPECT_EQ(list, (TextList{"x"}));
}

TEST(RegexMatcher, CreateExecuteAndRead) {
  RegexMatcher matcher;
  EXPECT_EQ(matcher.pattern(), "");
  EXPECT_EQ(matcher.execute("abc"), 0);
  ASSERT_TRUE(matcher.create("(\\d)(x)?"));
  EXPECT_EQ(matcher.pattern(), "(\\d)(x)?");
  EXPECT_EQ(matcher.matchCount(), 0);
  EXPECT_EQ(matcher.execute("1x 2"), 2);
  EXPECT_EQ(matcher.matchCount(), 2);
  EXPECT_EQ(matcher.matchText(1), "1x");
  EXPECT_EQ(matcher.subMatchText(2, 1), "2");
  EXPECT_EQ(matcher.subMatchText(2, 2), "");
  EXPECT_EQ(matcher.subMatchCount(), 2);
  EXPECT_EQ(matcher.matchText(3), "");

  RegexMatcher copy = matcher.copy();
  matcher.destroy();
  EXPECT_EQ(matcher.pattern(), "");
  EXPECT_EQ(copy.matchText(1), "1x");
  EXPECT_EQ(copy.pattern(), "(\\d)(x)?");
}

TEST(RegexMatcher, FlagsDefaultToTrue) {
  RegexMatcher matcher;
  ASSERT_TRUE(matcher.create("^a$"));
  EXPECT_EQ(matcher.execute("A\na"), 2);
  ASSERT_TRUE(matcher.create("^a$", {.ignoreCase = false, .multiline = false, .global = false}));
  EXPECT_EQ(matcher.execute("A\na"), 0);
  EXPECT_EQ(matcher.execute("a\n"), 0);  // without multiline "$" is only the very end
  ASSERT_TRUE(matcher.create("a", {.ignoreCase = true, .multiline = true, .global = false}));
  EXPECT_EQ(matcher.execute("aAa"), 1);
  EXPECT_FALSE(matcher.create("("));
  EXPECT_EQ(matcher.pattern(), "");
}

TEST(RegexMatcher, Replace) {
  RegexMatcher matcher;
  EXPECT_EQ(matcher.replace("abc", "x"), "abc");
  ASSERT_TRUE(matcher.create("(\\w)(\\d)"));
  EXPECT_EQ(matcher.replace("a1 b2", "$2$1"), "1a 2b");
  EXPECT_EQ(matcher.replace("a1", "[$&|$$|$3|$`|$']"), "[a1|$|$3||]");
  ASSERT_TRUE(matcher.create("中"_cp936, {.ignoreCase = true, .multiline = false, .global = false}));
  EXPECT_EQ(matcher.replace("中中"_cp936, "文"_cp936), "文中"_cp936);
  ASSERT_TRUE(matcher.create("x*"));
  EXPECT_EQ(matcher.replace("ab", "-"), "-a-b-");
}

}  // namespace
}  // namespace ganvor
