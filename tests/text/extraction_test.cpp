#include "text/extraction.h"

#include <gtest/gtest.h>

#include "support/text_list_printer.h"
#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

TEST(CollectBetween, Table) {
  struct Case {
    std::string_view text, startMarker, endMarker;
    TextList expected;
  };
  const Case cases[] = {
      {"[a] [ ] [b]", "[", "]", {"a", "b"}},  // the all-space piece is skipped
      {"[a] [b", "[", "]", {"a"}},            // a start marker without an end marker ends the collection
      {"no markers", "[", "]", {}},
      {"[ x ][\tx]", "[", "]", {"x", "\tx"}},  // spaces are trimmed, tabs stay
      {"[　中　]"_cp936, "[", "]", {"中"_cp936}},
      // Equal markers pair up as first and second, third and fourth.
      {R"("a","b")", "\"", "\"", {"a", ",", "b"}},
      // After an empty piece the next start marker is searched right after this one.
      {R"(""a")", "\"", "\"", {"a"}},
      {"<i>1</i><i>2</i>", "<i>", "</i>", {"1", "2"}},
  };
  for (const Case& c : cases) {
    TextList list{"stale"};
    EXPECT_EQ(collectBetween(c.text, c.startMarker, c.endMarker, list), c.expected.count()) << c.text;
    EXPECT_EQ(list, c.expected) << c.text;
  }
}

TEST(CollectBetween, OptionsShapeThePieces) {
  TextList list;
  CollectOptions keep;
  keep.keepStartMarker = true;
  keep.keepEndMarker = true;
  EXPECT_EQ(collectBetween("<a>1</a>", "<a>", "</a>", list, keep), 1);
  EXPECT_EQ(list.at(1), "<a>1</a>");

  CollectOptions shortOnly;
  shortOnly.maxLength = 3;
  collectBetween("[ab][abc][x]", "[", "]", list, shortOnly);
  EXPECT_EQ(list, (TextList{"ab", "x"}));

  CollectOptions later;
  later.startPosition = 4;
  collectBetween("[a][b]", "[", "]", list, later);
  EXPECT_EQ(list, (TextList{"b"}));

  CollectOptions anyCase;
  anyCase.letterCase = LetterCase::any;
  collectBetween("<B>x</b>", "<b>", "</B>", list, anyCase);
  EXPECT_EQ(list, (TextList{"x"}));
}

TEST(CollectBetween, LetsTheCallerRunBetweenPieces) {
  TextList list;
  int calls = 0;
  CollectOptions options;
  options.betweenPieces = [&] { ++calls; };
  collectBetween("[a][ ][b][c", "[", "]", list, options);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(calls, 3);  // after each pair found, the empty one included
}

TEST(CollectBetween, EmptyMarkersEnd) {
  TextList list{"stale"};
  EXPECT_EQ(collectBetween("abc", "", "c", list), 0);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(collectBetween("[a]", "[", "", list), 0);
}

TEST(ReplacePairs, AppliesPairsInOrder) {
  EXPECT_EQ(replacePairs("a\tb\r\n", {{"\t", ""}, {"\r\n", ""}}), "ab");
  EXPECT_EQ(replacePairs("xXx", {{"X", "y"}}), "yyy");
  EXPECT_EQ(replacePairs("xXx", {{"X", "y"}}, {.letterCase = LetterCase::exact}), "xyx");
  EXPECT_EQ(replacePairs("ab", {{"a", "b"}, {"b", "c"}}), "cc");  // a later pair sees earlier replacements
  EXPECT_EQ(replacePairs("aaa", {{"a", "b"}}, {.maxCount = 1}), "baa");
  EXPECT_EQ(replacePairs("aaa", {{"a", "b"}}, {.maxCount = 0}), "aaa");
  EXPECT_EQ(replacePairs("aaa", {{"a", "b"}}, {.startPosition = 2}), "abb");
  EXPECT_EQ(replacePairs("aaa", {{"", "b"}}), "aaa");
}

TEST(ExpandPatternWords, QuoteAndLineBreak) {
  EXPECT_EQ(expandPatternWords("<li title=#引号.*#引号>"_cp936), R"(<li title=".*">)");
  EXPECT_EQ(expandPatternWords("a#换行符b"_cp936), "a\r\nb");
  EXPECT_EQ(expandPatternWords("#引"_cp936), "#引"_cp936);
}

TEST(DecodeNumericEntities, Table) {
  struct Case {
    std::string_view text, expected;
  };
  const Case cases[] = {
      {"&#20013;", "中"_cp936},    {"&#65;&#66;", "AB"},
      {"x&#65;&#66;", "AB"},       {"&#65;abc&#66;", "AB"},  // text between references is dropped
      {"&#65;&#abc;&#66;", "A"},                             // a reference without digits ends the text
      {"no references", ""},       {"&#131137;", "A"},       // 131137 keeps its low 16 bits: 65
      {"&#55357;&#56832;", "?"},                             // a surrogate pair the code page lacks
      {"&#101;&#769;", "é"_cp936},                           // e and a combining acute become one character
  };
  for (const Case& c : cases) EXPECT_EQ(decodeNumericEntities(c.text), c.expected) << c.text;
}

TEST(CleanFileName, SpacesInPlaceOfReservedCharacters) {
  EXPECT_EQ(cleanFileName("a/b:c?"), "a b c ");
  EXPECT_EQ(cleanFileName(R"(?/\|:"*<>)"), "         ");
  EXPECT_EQ(cleanFileName(" .x. "), " .x. ");
  // 珍 is D5 E4 and 乗 is 81 5C; a 5C second byte is not a backslash.
  EXPECT_EQ(cleanFileName("\x81\\a\\"), "\x81\\a ");
  EXPECT_EQ(cleanFileName("\xB0|x|"), "\xB0|x ");
}

}  // namespace
}  // namespace ganvor
