/*
 * Checks decodeCharacterReferences and textAsRead on the same inputs. decodeCharacterReferences
 * replaces named, decimal and hex character references once, and textAsRead also tidies the
 * spaces. The table shows what each keeps as written.
 */
#include "text/references.h"

#include <gtest/gtest.h>

#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

// Plain strings let rows be built by concatenation, as the rows with 40-letter names are.
struct ReferenceCase {
  std::string text;
  std::string decoded;  // decodeCharacterReferences
  std::string read;     // textAsRead
};

// textAsRead trims and folds runs of spaces, tabs and line breaks to one space only when a
// reference was decoded, so the row without references comes back unchanged. Unknown names,
// missing digits or semicolons, zero, surrogates and too large numbers stay as written, and a long
// unknown name does not stop the "&lt;" after it from decoding.
TEST(CharacterReferences, ReadAsAPersonReadsThem) {
  const ReferenceCase cases[] = {
      {Text("新款&nbsp;连衣裙"_cp936), Text("新款 连衣裙"_cp936), Text("新款 连衣裙"_cp936)},
      {Text("&#20013;&#22269;"_cp936), Text("中国"_cp936), Text("中国"_cp936)},
      {"&#x4E2D;&#X56FD;", Text("中国"_cp936), Text("中国"_cp936)},
      {Text("价&#26684;&yen;99"_cp936), Text("价格￥99"_cp936), Text("价格￥99"_cp936)},
      {"A &amp; B", "A & B", "A & B"},
      {"&amp;lt;", "&lt;", "&lt;"},  // decoded once, not twice
      {"&lt;b&gt;", "<b>", "<b>"},
      {"caf&eacute;", Text("café"_cp936), Text("café"_cp936)},
      {"&copy;2024", "?2024", "?2024"},  // the code page has no such character
      {"&nbsp;", " ", ""},
      {Text("  尺码:&nbsp;38.5&nbsp; 39\t\r\n40 "_cp936), Text("  尺码: 38.5  39\t\r\n40 "_cp936),
       Text("尺码: 38.5 39 40"_cp936)},
      {Text("没有  引用 "_cp936), Text("没有  引用 "_cp936),
       Text("没有  引用 "_cp936)},  // nothing decoded: as the page has it
      // What is no reference stays as written.
      {"AT&T &amp", "AT&T &amp", "AT&T &amp"},
      {"&unknown; &NBSP; &#; &#x; &#xZ1; &#12a;", "&unknown; &NBSP; &#; &#x; &#xZ1; &#12a;",
       "&unknown; &NBSP; &#; &#x; &#xZ1; &#12a;"},
      {"&#0; &#xD800; &#1114112; &#99999999999999999999;", "&#0; &#xD800; &#1114112; &#99999999999999999999;",
       "&#0; &#xD800; &#1114112; &#99999999999999999999;"},
      {"&#20013", "&#20013", "&#20013"},
      {"&amp;" + std::string(40, 'x') + ";", "&" + std::string(40, 'x') + ";", "&" + std::string(40, 'x') + ";"},
      {"&" + std::string(40, 'x') + ";&lt;", "&" + std::string(40, 'x') + ";<", "&" + std::string(40, 'x') + ";<"},
      {"", "", ""},
  };
  // Each row checks both functions on one input.
  for (const ReferenceCase& c : cases) {
    EXPECT_EQ(decodeCharacterReferences(c.text), c.decoded) << c.text;
    EXPECT_EQ(textAsRead(c.text), c.read) << c.text;
  }
}

}  // namespace
}  // namespace ganvor
