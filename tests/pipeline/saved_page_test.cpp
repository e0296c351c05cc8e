/*
 * Checks two steps taken on a saved page before analysis: recoding its bytes into the charset its
 * platform's pages use, and finding the item link that the page names.
 */
#include "pipeline/saved_page.h"

#include <gtest/gtest.h>

#include "os/codepage.h"
#include "platforms/platform_table.h"
#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

// Copies the text's bytes unchanged, so each case compares raw bytes.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Whichever charset a page was saved in, it reaches the analyser in the one
// its platform writes; what holds no byte of 0x80 or more needs nothing.
TEST(SavedPage, ArrivesInThePlatformsCharset) {
  const std::string gbk("<title>红色</title>"_cp936);
  const std::string utf8 = os::localToUtf8(gbk);
  const std::string ascii = "<meta charset=\"gbk\"><title>red</title>";
  // GBK and UTF-8 input each reach either target charset, and a page already in the target charset
  // comes through byte for byte.
  EXPECT_EQ(inPageCharset(bytesOf(utf8), PageCharset::gbk), bytesOf(gbk));
  EXPECT_EQ(inPageCharset(bytesOf(gbk), PageCharset::gbk), bytesOf(gbk));
  EXPECT_EQ(inPageCharset(bytesOf(gbk), PageCharset::utf8), bytesOf(utf8));
  EXPECT_EQ(inPageCharset(bytesOf(utf8), PageCharset::utf8), bytesOf(utf8));
  EXPECT_EQ(inPageCharset(bytesOf(ascii), PageCharset::utf8), bytesOf(ascii));
}

TEST(SavedPage, NamesItsItemLink) {
  struct Case {
    const char* page;
    const char* link;
  };
  // A canonical link wins over a later anchor, "//" links gain "https:", and "&amp;" becomes "&".
  // A home page, or a canonical link to no known platform, is passed over for a later item link,
  // even one in plain text. A page without an item link gives an empty result.
  const Case cases[] = {
      {"<link rel=\"canonical\" href=\"https://item.taobao.com/item.htm?id=7\"/>"
       "<a href=\"//detail.tmall.com/item.htm?id=8\">",
       "https://item.taobao.com/item.htm?id=7"},
      {"<meta property=\"og:url\" content=\"//detail.1688.com/offer/9.html\">", "https://detail.1688.com/offer/9.html"},
      {"<a href=\"//www.taobao.com/\">home</a><a href='//detail.tmall.com/item.htm?spm=x&amp;id=10&amp;sku=2'>",
       "https://detail.tmall.com/item.htm?spm=x&id=10&sku=2"},
      {"<link rel=\"canonical\" href=\"https://www.jd.com/1.html\"/> see "
       "http://mobile.yangkeduo.com/goods.html?goods_id=11 "
       "now",
       "http://mobile.yangkeduo.com/goods.html?goods_id=11"},
      {"<html><a href=\"//www.taobao.com/\">no item here</a></html>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(itemLinkInPage(platformTable(), bytesOf(c.page)), c.link) << c.page;
}

}  // namespace
}  // namespace ganvor
