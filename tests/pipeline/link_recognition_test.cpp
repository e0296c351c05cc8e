#include "pipeline/link_recognition.h"

#include <gtest/gtest.h>

namespace ganvor {
namespace {

TEST(RecognizeItemLink, Table) {
  struct Case {
    std::string_view link, itemId, address;
    std::optional<PlatformFamily> family;
  };
  const Case cases[] = {
      {"https://detail.tmall.com/item.htm?spm=x&id=123&skuId=9", "123", "https://detail.tmall.com/item.htm?id=123",
       PlatformFamily::tmall},
      {"https://detail.tmall.com/item.htm?spm=x&id=123", "123", "https://detail.tmall.com/item.htm?id=123",
       PlatformFamily::tmall},  // no "&" after the identifier: the fallback takes the rest
      {"https://chaoshi.detail.tmall.com/item.htm?id=5&x=1", "5", "https://chaoshi.detail.tmall.com/item.htm?id=5",
       PlatformFamily::tmall},
      {"https://detail.tmall.hk/hk/item.htm?id=8&a=b", "8", "https://detail.tmall.hk/hk/item.htm?id=8",
       PlatformFamily::tmall},
      // Without its scheme a plain Tmall link gets an identifier but no address.
      {"detail.tmall.com/item.htm?id=123&x", "123", "", PlatformFamily::tmall},
      {"https://item.taobao.com/item.htm?ns=1&id=55&abbucket=2", "55", "https://item.taobao.com/item.htm?id=55",
       PlatformFamily::taobao},
      {"https://item.taobao.com/item.htm?id=55&ns=1", "55&ns=1", "https://item.taobao.com/item.htm?id=55&ns=1",
       PlatformFamily::taobao},  // "?id=" is not "&id=": the fallback keeps the later parameters
      {"https://detail.1688.com/offer/6123.html?spm=a", "6123", "https://m.1688.com/offer/6123.html",
       PlatformFamily::alibaba},
      {"http://mobile.yangkeduo.com/goods.html?goods_id=77&page_from=1", "77",
       "http://mobile.yangkeduo.com/goods.html?goods_id=77", PlatformFamily::pinduoduo},
      {"http://mobile.yangkeduo.com/goods.html?goods_id=77", "77", "http://mobile.yangkeduo.com/goods.html?goods_id=77",
       PlatformFamily::pinduoduo},
      // A later block overwrites an earlier one; the dispatch takes the first family.
      {"https://item.taobao.com/item.htm?x=1&id=9&r=https://detail.tmall.com", "9",
       "https://item.taobao.com/item.htm?id=9", PlatformFamily::tmall},
      // Platforms found without an identifier are refused.
      {"https://detail.tmall.com/shop.htm", "", "", PlatformFamily::tmall},
      {"https://item.taobao.com/", "", "", PlatformFamily::taobao},
      {"https://detail.1688.com/page/x.html", "", "", PlatformFamily::alibaba},
      {"http://mobile.yangkeduo.com/", "", "", PlatformFamily::pinduoduo},
      {"https://www.jd.com/item.htm?id=1&", "", "", std::nullopt},
      {"", "", "", std::nullopt},
  };
  for (const Case& c : cases) {
    ItemLink found = recognizeItemLink(c.link);
    EXPECT_EQ(found.itemId, c.itemId) << c.link;
    EXPECT_EQ(found.address, c.address) << c.link;
    EXPECT_EQ(platformFamilyOf(c.link), c.family) << c.link;
  }
}

}  // namespace
}  // namespace ganvor
