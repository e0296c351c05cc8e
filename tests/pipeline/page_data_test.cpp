/*
 * Checks how values are read from a script block of a saved page. A block is found by its script
 * name and by the text its value follows, then parsed as JSON. It is walked by slash-separated
 * paths that allow indexes, "*" over elements, "**" over any depth, key filters in brackets and
 * name-value lines. Broken, cut or very deep blocks must give nothing.
 */
#include "pipeline/page_data.h"

#include <gtest/gtest.h>

#include "os/codepage.h"
#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

// kState starts at the state's root; kItem adds a root, so its paths start inside res/item;
// kNoRoot names a root the state lacks, so every path under it finds nothing.
constexpr DataBlock kState{.script = "window.__STATE__", .value = "var b = "};
constexpr DataBlock kItem{.script = "window.__STATE__", .value = "var b = ", .root = "res/item"};
constexpr DataBlock kNoRoot{.script = "window.__STATE__", .value = "var b = ", .root = "res/nothing"};

// A page in code page 936 whose script assigns the state, then copies it.
Text pageWith(std::string_view state) {
  // The first script holds a decoy object, and a "title" text follows in plain HTML, so reading
  // from either would show up as a wrong value.
  return os::utf8ToLocal(std::string("<html><script>var a = {\"decoy\":1};</script><script>\n  var b = ") +
                         std::string(state) + ";\n  window.__STATE__ = window.__STATE__ || {};\n" +
                         "  for (var k in b) window.__STATE__[k] = b[k];\n</script><p>\"title\":\"x\"</p></html>");
}

std::vector<std::string> valuesAt(const Text& page, DataCut cut) {
  PageData data(page);
  // A cut without a block reads the state block, so most cases only need to give a path.
  if (cut.block == nullptr) cut.block = &kState;
  std::vector<std::string> found;
  // Values come in code page 936 and are turned into UTF-8 to compare with the literals.
  for (const Text& value : data.values(cut)) found.push_back(os::localToUtf8(value));
  return found;
}

using Values = std::vector<std::string>;

TEST(PageData, PathsReachTheValuesInThePagesOrder) {
  const Text page = pageWith(R"({
    "res": {
      "seller": {"shopName": "陶艺\u5c0f\u5e97"},
      "item": {"images": ["https://h/1.jpg", "https://h/2.jpg"], "itemId": 2007,
               "title": "杯 \"礼盒\" </p> {x}"},
      "props": [
        {"name": "颜色", "values": [{"name": "白", "image": "https://h/w.jpg"}, {"name": "无图"},
                                    {"name": "青", "image": ""}, {"image": "https://h/g.jpg", "name": "灰"}]},
        {"name": "尺码", "values": [{"name": "S"}, {"name": "M"}]}],
      "infos": [{"items": [{"title": "材质", "text": ["陶瓷", "釉"]}, {"title": "产地", "text": ["景德镇"]},
                           {"title": "空", "text": [{"x": 1}]}]}],
      "deep": [{"a": {"component": {"detailUrl": "https://h/desc.html"}}}]
    }})");
  struct Case {
    DataCut cut;
    Values expected;
  };
  const Case cases[] = {
      {{.path = "res/item/title"}, {"杯 \"礼盒\" </p> {x}"}},
      {{.path = "res/seller/shopName"}, {"陶艺小店"}},
      {{.path = "/res/item/itemId"}, {"2007"}},
      {{.path = "res/item/images/*"}, {"https://h/1.jpg", "https://h/2.jpg"}},
      {{.path = "res/item/images/1"}, {"https://h/2.jpg"}},
      {{.path = "res/item/images/5"}, {}},
      {{.path = "res/props/*/values/*/name"}, {"白", "无图", "青", "灰", "S", "M"}},
      {{.path = "res/props/*/values/*[image]/name"}, {"白", "灰"}},
      {{.path = "res/props/*/values/*[image]/image"}, {"https://h/w.jpg", "https://h/g.jpg"}},
      {{.path = "res/infos/*/items/*", .lineName = "title", .lineValue = "text"}, {"材质: 陶瓷 釉", "产地: 景德镇"}},
      {{.path = "**/component/detailUrl"}, {"https://h/desc.html"}},
      {{.path = "res/**/nothing"}, {}},
      {{.path = "res/item"}, {}},  // an object is no text
      {{.path = "res/missing/title"}, {}},
      {{.block = &kItem, .path = "images/0"}, {"https://h/1.jpg"}},
      {{.block = &kNoRoot, .path = "title"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(valuesAt(page, c.cut), c.expected) << c.cut.path;
}

// A block that is missing, cut or not JSON gives nothing, and nothing breaks.
// A block of many keys costs what its size says, keeps the page's order,
// and a key given twice keeps its first place and its last value.
TEST(PageData, ABlockOfManyKeysIsReadWholeInItsOrder) {
  // There are 200000 keys, and "k0" appears both first and again at the end, so the lookup must
  // return the later value "again".
  constexpr int kKeys = 200000;
  std::string state = R"({"res": {"skus": {"k0": "first")";
  for (int k = 1; k < kKeys; ++k) state += ",\"k" + std::to_string(k) + "\": \"v" + std::to_string(k) + "\"";
  state += R"(, "k0": "again"}, "item": {"title": "杯"}}})";
  const Text page = pageWith(state);
  EXPECT_EQ(valuesAt(page, {.path = "res/skus/k0"}), Values{"again"});
  EXPECT_EQ(valuesAt(page, {.path = "res/skus/k199999"}), Values{"v199999"});
  EXPECT_EQ(valuesAt(page, {.path = "**/title"}), Values{"杯"});
}

TEST(PageData, ABlockThatDoesNotParseGivesNothing) {
  const std::string pages[] = {
      "<html><p>no state at all</p></html>",
      "<script>window.__STATE__ = {};</script>",             // named, without the assignment
      "<script>var b = {\"res\":{\"item\":{\"title\":\"杯",  // cut in the middle
      "<script>var b = {\"res\":{\"item\":{\"title\":\"杯\"}}",
      "<script>var b = {res: {item: {title: 'x'}}}; window.__STATE__ = b;</script>",  // not JSON
      "<script>var b = {\"res\":\"two\nlines\"}; window.__STATE__ = b;</script>",
      // Deep enough to overflow a parser or a search that recurses.
      "<script>var b = " + std::string(100000, '[') + std::string(100000, ']') + "; window.__STATE__ = b;</script>",
  };
  // Each broken page is tried with an exact path and with "**", so neither the direct walk nor the
  // deep search may find the title.
  for (const std::string& page : pages) {
    EXPECT_EQ(valuesAt(os::utf8ToLocal(page), {.path = "res/item/title"}), Values{}) << page.substr(0, 60);
    EXPECT_EQ(valuesAt(os::utf8ToLocal(page), {.path = "**/title"}), Values{}) << page.substr(0, 60);
  }
}

}  // namespace
}  // namespace ganvor
