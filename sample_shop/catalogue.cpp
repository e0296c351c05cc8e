/*
 * Holds the sample shop's fixed catalogue and turns each item into the page, description script or
 * JSON that a given host would serve. samplePage routes a host, path and query to one of the
 * per-platform builders. Each builder looks up the item by id in one of four maps built on first
 * use, and assembles its text by concatenation with joined, attributeList and variantSelector.
 * gbkPage or utf8Page then pairs that text with its content type. Every picture link is made by
 * pictureAddress, and a few ids stand for faulty pages rather than items.
 */
#include "catalogue.h"

#include <map>

#include "ganvor/endpoints.h"
#include "text/conversion.h"

namespace ganvor::sample {
namespace {

// Host that pictureAddress puts in front of every picture name.
const std::string kPictureHost = "img.alicdn.com";
// Host of the description scripts and custom areas: samplePage hands its paths to descriptionPage,
// and the item pages link to it.
const std::string kDescriptionHost = "desc.alicdn.com";
// Seller id written into the Taobao-style shop link, its descUrl and the image list answer; no
// lookup reads it back.
const std::string kTaobaoSellerId = "2200";

// Copies an endpoint constant into a std::string so it can be concatenated.
std::string host(std::string_view endpoint) { return std::string(endpoint); }

std::vector<std::string> numbered(const std::string& prefix, int count, const std::string& extension) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) names.push_back(prefix + std::to_string(n) + extension);
  return names;
}

// The catalogue is never destroyed: the shop's servers may still answer
// while a program ends.
const std::map<std::string, SampleItem>& tmallItems() {
  // Keyed by the id that the query carries; each value lists title, shop, selling point, main
  // pictures, variants, attributes, detail pictures and custom-area pictures, in the order of
  // SampleItem's fields.
  static const auto* items = new std::map<std::string, SampleItem>{
      {"1001",
       {"春季新款连衣裙 女装",
        "样品旗舰店",
        "透气舒适 显瘦百搭",
        {"t1001-m1.jpg", "t1001-m2.png", "t1001-m3.JPG"},
        {{"t1001-v1.jpg", "红色"}, {"t1001-v2.jpg", "藏青/白"}},
        {{"品牌", "样品"}, {"产地", "&#20013;&#22269;"}, {"尺码", "S&nbsp;M&nbsp;L"}, {"面料", "&#26825;95%"}},
        {"t1001-d1.jpg", "spaceball.gif", "t1001-d2.gif", "t1001-d3.png"},
        {"t1001-c1.jpg", "t1001-c2.gif"}}},
      {"1002",
       {"进口全脂牛奶 1L*12盒",
        "",
        "",
        {"t1002-m1.jpg", "t1002-m2.jpg"},
        {},
        {{"净含量", "12L"}},
        {"t1002-d1.jpg"},
        {}}},
      {"1003",
       {"香港直邮 保湿面霜",
        "样品海外旗舰店",
        "深层补水",
        {"t1003-m1.jpg"},
        {{"t1003-v1.jpg", "50ml"}},
        {{"规格", "50ml"}},
        {"t1003-d1.jpg"},
        {"t1003-c1.jpg"}}},
      // Names from a page that must not leave the item folder.
      {"1094",
       {"..", "样品店", "", {"t1094-m1.jpg/evil"}, {{"t1094-v1.jpg", ".."}, {"t1094-v2.jpg", "a/b"}}, {}, {}, {}}},
  };
  return *items;
}

const std::map<std::string, SampleItem>& taobaoItems() {
  // Same leaked-map scheme as tmallItems; the fault/ pictures are answered by the server's
  // answerFault, not drawn.
  static const auto* items = new std::map<std::string, SampleItem>{
      {"2001",
       {"手工陶瓷杯 礼盒装",
        "陶艺小店",
        "每一只都独一无二",
        {"b2001-m1.jpg", "b2001-m2.jpg", "b2001-m3.png"},
        {{"b2001-v1.jpg", "青瓷"}, {"b2001-v2.jpg", "白瓷"}},
        {{"材质", "陶瓷"}, {"容量", "300ml"}},
        {"1b2001-a.jpg", "1b2001-b.png", "1b2001-c.gif"},
        {}}},
      // Pictures that fail every way a fetch can fail.
      {"2002",
       {"故障图片测试",
        "陶艺小店",
        "",
        {"b2002-m1.jpg", "fault/404.jpg", "fault/500.jpg", "fault/cut.jpg", "fault/redirect.jpg", "fault/unsized.jpg"},
        {},
        {},
        {},
        {}}},
      // A picture whose server goes silent after the headers.
      {"2003", {"停滞图片测试", "陶艺小店", "", {"b2003-m1.jpg", "fault/stall.jpg"}, {}, {}, {}, {}}},
  };
  return *items;
}

const std::map<std::string, SampleItem>& alibabaItems() {
  // Built by a lambda that runs at once, because item 3999 is generated with numbered rather than
  // written out.
  static const auto* items = new std::map<std::string, SampleItem>([] {
    std::map<std::string, SampleItem> list{
        {"3001",
         {"工厂直销 不锈钢保温杯",
          "义乌样品贸易有限公司",
          "",
          {"a3001-m1.jpg", "a3001-m2.jpg"},
          {{"a3001-v1.jpg", "银色"}, {"a3001-v2.jpg", "黑色"}},
          {{"材质", "304不锈钢"}, {"容量", "500ml"}, {"产地", ""}},
          {"a3001-d1.jpg", "a3001-d2.gif", "a3001-d3.png"},
          {}}},
    };
    // Pictures far larger than any product picture, one per category, for
    // the benchmark of memory under hostile servers.
    list.emplace("3998", SampleItem{"超大图片测试",
                                    "义乌样品贸易有限公司",
                                    "",
                                    {"fault/huge.jpg"},
                                    {{"fault/huge-unsized.jpg", "超大"}},
                                    {},
                                    {"fault/huge.jpg"},
                                    {}});
    // A large offer, for the benchmark: pictures of about 100 KB each.
    SampleItem large{"大批量 样品",
                     "义乌样品贸易有限公司",
                     "",
                     numbered("big-a3999-m", 40, ".jpg"),
                     {},
                     {{"型号", "L"}},
                     numbered("big-a3999-d", 200, ".jpg"),
                     {}};
    // Each variant takes its picture name as its name too, so the 40 variant names differ.
    for (const std::string& picture : numbered("big-a3999-v", 40, ".jpg")) large.variants.push_back({picture, picture});
    list.emplace("3999", std::move(large));
    return list;
  }());
  return *items;
}

const std::map<std::string, SampleItem>& pinduoduoItems() {
  static const auto* items = new std::map<std::string, SampleItem>{
      {"4001",
       {"家用多功能收纳盒",
        "样品百货",
        "大容量 可叠加",
        {"p4001-m1.jpg", "p4001-m2.png", "p4001-m3.jpg"},
        {{"p4001-v1.jpg", "小号"}, {"p4001-v2.jpg", "大号"}},
        {},
        {"p4001-d1.jpg", "p4001-d2.jpg"},
        {}}},
  };
  return *items;
}

// Null when id is not a key, which includes the empty id that parameter returns for a missing
// field.
const SampleItem* find(const std::map<std::string, SampleItem>& items, const std::string& id) {
  auto found = items.find(id);
  return found == items.end() ? nullptr : &found->second;
}

// The value of one query parameter, or the empty text.
std::string parameter(const std::string& query, const std::string& name) {
  // Putting "&" before both the query and the name matches only whole field names, so "xid=5" is
  // not taken for "id", and a field at the very start is still found.
  std::size_t at = ("&" + query).find("&" + name + "=");
  if (at == std::string::npos) return "";
  // at is where the name starts in query itself; for "a=1&id=5" at is 4, so begin is 4+2+1 = 7,
  // the '5'.
  std::size_t begin = at + name.size() + 1;
  // With no '&' after the value, find gives npos and the oversized count makes substr take the
  // rest of the query; the value is not percent-decoded.
  return query.substr(begin, query.find('&', begin) - begin);
}

// Every page labelled charset=gbk passes its text through utf8ToLocal here.
std::string gbk(const std::string& utf8) { return utf8ToLocal(utf8); }

// breaksAfter stays 0, so the whole page is sent.
Page gbkPage(const std::string& utf8) { return {gbk(utf8), "text/html; charset=gbk"}; }
Page utf8Page(const std::string& utf8) { return {utf8, "text/html; charset=utf-8"}; }

// pictureAddress gives a scheme-relative "//host/sample/name", so prepending "https:" makes a full
// address.
std::string httpsPicture(const std::string& picture) { return "https:" + pictureAddress(picture); }

// The piece of every element, one after the other, with the separator between them.
template <typename Element, typename Piece>
std::string joined(const std::vector<Element>& elements, Piece piece, const std::string& separator = "") {
  std::string text;
  // The separator goes before every element except the first: three elements with "," give a,b,c,
  // and no elements give the empty text.
  for (std::size_t i = 0; i < elements.size(); ++i) text += (i ? separator : "") + piece(elements[i]);
  return text;
}

// Each list item on a line of its own: the patterns match within one line.
std::string attributeList(const SampleItem& item) {
  return joined(item.attributes, [](const auto& attribute) {
    const auto& [name, value] = attribute;
    // The value is written twice, after a &nbsp; in the title attribute and in the text, exactly
    // as the catalogue holds it, so entities reach the page unchanged.
    return "<li title=\"&nbsp;" + value + "\">" + name + ":&nbsp;" + value + "</li>\n";
  });
}

std::string variantSelector(const SampleItem& item, const std::string& thumbnailSuffix) {
  return joined(item.variants, [&thumbnailSuffix](const Variant& variant) {
    // The suffix is appended to the full picture address, which lets each platform use its own
    // thumbnail size (_40x40q90.jpg on the Tmall page, _30x30.jpg on the Taobao page).
    return "<li><a href=\"#\" style=\"background:url(" + pictureAddress(variant.picture) + thumbnailSuffix +
           ") center no-repeat;\">\n  <span>" + variant.name + "</span></a></li>\n";
  });
}

// A Tmall-style item page; supermarket swaps the keywords for a fixed text and adds an itemData
// script that carries the title.
std::string tmallPage(const std::string& id, const SampleItem& item, bool supermarket) {
  std::string page = "<!DOCTYPE html><html><head><meta charset=\"gbk\">\n";
  // Making the first branch a std::string gives both branches of the conditional the same type.
  page += "<meta name=\"keywords\" content=\"" + (supermarket ? std::string("天猫超市") : item.title) + "\"/>\n";
  page += "</head><body>\n";
  if (supermarket) page += "<script>var itemData = {\"title\":\"" + item.title + "\",\"price\":\"69.00\"};</script>\n";
  page += "<div class=\"tb-detail-hd\"><h1 data-spm=\"1000983\">" + item.title + "</h1>\n";
  page += "<p>\r\n\t\t        " + item.sellingPoint + "</p></div>\n<div class=\"tm-fcs-panel\"></div>\n";
  page += "<div class=\"slogo\">欢迎光临，请进入" + item.shop + "的店铺</div>\n";
  page += "<div class=\"tb-thumb-content\"><ul id=\"J_UlThumb\">\n";
  page += joined(item.mainPictures, [](const std::string& picture) {
    return "<li><a href=\"#\"><img src=\"" + pictureAddress(picture) + "_60x60q90.jpg\" /></a></li>\n";
  });
  page += "</ul></div>\n<div id=\"J_AttrList\"><p class=\"attr-list-hd tm-clear\"><em>产品参数：</em></p>\n<ul>\n";
  page += attributeList(item) + "</ul></div>\n";
  page += "<div class=\"tb-sku\"><ul>\n" + variantSelector(item, "_40x40q90.jpg") + "</ul>\n";
  page += "<a id=\"J_LinkBasket\"><i></i>加入购物车</a></div>\n";
  page += "<script>TShop.Setup({\"api\":{\"descUrl\":\"//" + kDescriptionHost + "/sample/tmall/" + id +
          ".htm\",\"fetchDcUrl\":\"//" + kDescriptionHost + "/sample/custom/" + id + "?itemId=" + id +
          "&sellerId=7\",\"httpsDescUrl\":\"\"}});</script>\n</body></html>\n";
  return page;
}

// A script assignment whose single-quoted string holds the description HTML, with each detail
// picture as an https img.
std::string tmallDescription(const SampleItem& item) {
  return "var desc='<p>" +
         joined(item.detailPictures,
                [](const std::string& picture) {
                  return "<img align=\"absmiddle\" src=\"" + httpsPicture(picture) + "\">";
                }) +
         "</p>';";
}

// The custom area comes back as escaped HTML inside a JSON string.
std::string tmallCustomArea(const SampleItem& item) {
  // Each \\\" in the source becomes backslash-quote in the output, escaping the HTML's quotes
  // inside the JSON string; the real address sits in lazyload, while src holds a placeholder gif.
  return "{\"content\":\"<div class=\\\"J_Module\\\">" +
         joined(item.customAreaPictures,
                [](const std::string& picture) {
                  return "<img src=\\\"//assets.alicdn.com/s.gif\\\" lazyload=\\\"" + pictureAddress(picture) + "\\\">";
                }) +
         "</div>\"}";
}

std::string unicodeEscapes(const std::string& utf8) {
  std::u16string units = multiByteToUtf16(utf8);
  std::string escaped;
  static constexpr char kHex[] = "0123456789abcdef";
  for (char16_t unit : units) {
    escaped += "\\u";
    // Four hex digits, most significant first: the shifts 12, 8, 4 and 0 take one nibble each.
    for (int shift = 12; shift >= 0; shift -= 4) escaped += kHex[(unit >> shift) & 0xF];
  }
  return escaped;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A Taobao-style page: its title and shop are written as HTML, and its scripts carry the id, the
// escaped shop name, a preview picture, the image-list address and the main picture list.
std::string taobaoPage(const std::string& id, const SampleItem& item) {
  std::string page = "<!DOCTYPE html><html><head><meta charset=\"gbk\"></head><body>\n";
  page += "<div class=\"tb-shop-name\"><a href=\"//shop.taobao.com/?userid=" + kTaobaoSellerId + ";\">" + item.shop +
          "</a></div>\n";
  page += "<h3 class=\"tb-main-title\" data-title=\"" + item.title + "\">" + item.title + "</h3>\n";
  page += "<p class=\"tb-subtitle\">" + item.sellingPoint + "</p>\n";
  page += "<script>\nvar g_config = {\n    itemId           : '" + id + "',\n";
  page += "    shopName         : '" + unicodeEscapes(item.shop) + "',\n";
  // An item without main pictures gets an empty pic.
  std::string preview = item.mainPictures.empty() ? "" : pictureAddress(item.mainPictures.front());
  page += "    pic              : '" + preview + "',\n";
  // descUrl names the image-list host and path that samplePage answers with taobaoImageList.
  page += "    descUrl          : '//" + host(endpoints::taobaoImageListHost) + "/json/item_imgs.htm?itemId=" + id +
          "&sellerId=" + kTaobaoSellerId + "',\n};\n</script>\n";
  page += "<script>\nHub.config.set('sku', {\n    auctionImages    : [";
  page += joined(
      item.mainPictures, [](const std::string& picture) { return quoted(pictureAddress(picture)); }, ",");
  page += "]\n});\n</script>\n";
  page += "<ul class=\"attributes-list\">\n" + attributeList(item) + "</ul>\n";
  page += "<dl class=\"tb-prop\" shortcut-label=\"挑选宝贝\"><ul>\n" + variantSelector(item, "_30x30.jpg");
  page += "</ul></dl>\n<a class=\"J_LinkBasket\"><i></i>加入购物车</a>\n</body></html>\n";
  return page;
}

// The list service names the description pictures with their leading "TB".
std::string taobaoImageList(const SampleItem& item) {
  // Each detail picture becomes the key "TB"+name with a fixed size of 750 by 1000; with no detail
  // pictures the object holds only sellerId.
  return "{\"sellerId\":\"" + kTaobaoSellerId + "\"" +
         joined(item.detailPictures,
                [](const std::string& picture) { return ",\"TB" + picture + "\":{\"w\":750,\"h\":1000}"; }) +
         "}";
}

// A 1688-style offer page whose data is a JSON object assigned to window.__INIT_DATA; catalogue
// text goes in as it stands.
std::string alibabaPage(const std::string& id, const SampleItem& item) {
  std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>\n";
  page += "<div class=\"title-text\"><span>" + item.title + "</span></div>\n<script>window.__INIT_DATA=";
  page += "{\"globalData\":{\"tempModel\":{\"companyName\":\"" + item.shop + "\",\"offerId\":\"" + id + "\"},";
  page += "\"productFeatureList\":[";
  page += joined(
      item.attributes,
      [](const auto& attribute) {
        return "{\"name\":\"" + attribute.first + "\",\"value\":\"" + attribute.second + "\",\"unit\":\"\"}";
      },
      ",");
  page += "],\"rateAverageStarLevel\":4.8,\"images\":[";
  page += joined(
      item.mainPictures,
      [](const std::string& picture) { return "{\"originalImageURI\":\"" + httpsPicture(picture) + "\"}"; }, ",");
  // The preview is empty when the offer has no main pictures.
  std::string preview = item.mainPictures.empty() ? "" : httpsPicture(item.mainPictures.front());
  page += "],\"size310x310URL\":\"" + preview + "\",\"skuProps\":[";
  page += joined(
      item.variants,
      [](const Variant& variant) {
        return "{\"imageUrl\":\"" + httpsPicture(variant.picture) + "\",\"name\":\"" + variant.name + "\"}";
      },
      ",");
  // detailUrl points at /sample/1688/ID.js on kDescriptionHost, which descriptionPage answers with
  // alibabaDescription.
  page += "],\"detailUrl\":\"//" + kDescriptionHost + "/sample/1688/" + id + ".js\",\"end\":1}};</script>\n";
  return page + "</body></html>\n";
}

// The description arrives as a script whose string holds the HTML with escaped quotes.
std::string alibabaDescription(const SampleItem& item) {
  // As in tmallCustomArea, \\\" in the source yields escaped quotes, so the HTML fits inside the
  // JSON string.
  return "var offer_details={\"content\":\"<p>" +
         joined(item.detailPictures,
                [](const std::string& picture) {
                  return "<img alt=\\\"\\\" src=\\\"" + httpsPicture(picture) + "\\\" />";
                }) +
         "</p>\"};";
}

// Every byte is percent-encoded, ASCII letters included, in upper-case hex: "a" becomes %61.
std::string percentEncoded(const std::string& utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char byte : utf8) {
    encoded += '%';
    encoded += kHex[byte >> 4];
    encoded += kHex[byte & 0xF];
  }
  return encoded;
}

// Only the title is percent-encoded; the selling point, variant names and shop go in as they
// stand.
std::string pinduoduoPage(const SampleItem& item) {
  std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>\n";
  page += "<body><div style=\"width:100%\"></div><script>window.rawData={\"store\":{\"initDataObj\":{\"goods\":{";
  page += "\"goodsName\":\"" + percentEncoded(item.title) + "\",\"shareDesc\":\"" + item.sellingPoint +
          "\",\"goodsType\":1,\"topGallery\":[";
  page += joined(
      item.mainPictures, [](const std::string& picture) { return quoted(httpsPicture(picture)); }, ",");
  page += "],\"detailGallery\":[";
  page += joined(
      item.detailPictures,
      [](const std::string& picture) {
        return "{\"url\":\"" + httpsPicture(picture) + "\",\"width\":750,\"height\":1000}";
      },
      ",");
  page += "],\"skus\":[";
  page += joined(
      item.variants,
      [](const Variant& variant) {
        return "{\"thumbUrl\":\"" + httpsPicture(variant.picture) +
               "\",\"limitQuantity\":99,\"specs\":[{\"spec_value\":\"" + variant.name + "\",\"spec_key\":\"规格\"}]}";
      },
      ",");
  page += "]},\"mall\":{\"mallName\":\"" + item.shop + "\",\"logo\":\"\"}}}};</script></body></html>\n";
  return page;
}

// Ids 1095 and 1096 are answered on any path of these hosts, because they come before the path
// check; 1097 and 1098 are answered only on the two item paths.
std::optional<Page> tmallFamilyPage(const std::string& path, const std::string& query, bool supermarket) {
  std::string id = parameter(query, "id");
  if (id == "1095") return gbkPage("<html><body>此商品已下架</body></html>");
  if (id == "1096") {  // every end marker before its start marker
    return gbkPage(
        "</ul>\"/></i>加入购物车\",\"fetchDcUrl <meta name=\"keywords\" content=\"颠倒<div class=\"tb-thumb-content\">"
        "<img src=\"//x_60x60q90 <div class=\"tb-sku\">{\"api\":{\"descUrl\":\"");
  }
  // Other paths of the item hosts have no page.
  if (path != "/item.htm" && path != "/hk/item.htm") return std::nullopt;
  if (id == "1097") {  // the page of 1001, cut off in the middle of its thumbnails
    Page page = gbkPage(tmallPage("1001", tmallItems().at("1001"), false));
    // The break falls where the second thumbnail's name starts in the encoded body, so the
    // thumbnail list is cut mid-way.
    page.breaksAfter = page.body.find("t1001-m2");
    return page;
  }
  if (id == "1098") {  // the page of 1001 behind 5 MB of script
    // 5 << 20 is 5,242,880 bytes of 'x' inside a script comment, placed ahead of the real page.
    return gbkPage("<script>/*" + std::string(5 << 20, 'x') + "*/</script>" +
                   tmallPage("1001", tmallItems().at("1001"), false));
  }
  // Ids not in the Tmall map get no page.
  const SampleItem* item = find(tmallItems(), id);
  if (!item) return std::nullopt;
  return gbkPage(tmallPage(id, *item, supermarket));
}

// Routes the description host's paths by prefix; an id after a known prefix that is missing from
// its map falls through to nothing.
std::optional<Page> descriptionPage(const std::string& path) {
  const std::string tmallPrefix = "/sample/tmall/";
  const std::string customPrefix = "/sample/custom/";
  const std::string alibabaPrefix = "/sample/1688/";
  if (path.starts_with(tmallPrefix)) {
    // The id runs from the prefix up to the first '.', so /sample/tmall/1001.htm gives 1001; with
    // no dot, find gives npos and the rest of the path is used.
    const SampleItem* item = find(tmallItems(), path.substr(tmallPrefix.size(), path.find('.') - tmallPrefix.size()));
    if (item) return gbkPage(tmallDescription(*item));
  } else if (path.starts_with(customPrefix)) {
    const SampleItem* item = find(tmallItems(), path.substr(customPrefix.size()));
    // The custom area is converted by gbk but labelled application/json without a charset.
    if (item) return Page{gbk(tmallCustomArea(*item)), "application/json"};
  } else if (path.starts_with(alibabaPrefix)) {
    std::string id = path.substr(alibabaPrefix.size(), path.find('.') - alibabaPrefix.size());
    // The 1688 description stays in UTF-8 and is labelled text/javascript.
    if (const SampleItem* item = find(alibabaItems(), id)) return Page{alibabaDescription(*item), "text/javascript"};
  }
  return std::nullopt;
}

}  // namespace

// The address is scheme-relative, so callers add "https:" where they need a full one: "x.jpg"
// gives //img.alicdn.com/sample/x.jpg.
std::string pictureAddress(const std::string& picture) { return "//" + kPictureHost + "/sample/" + picture; }

std::optional<Page> samplePage(const std::string& host, const std::string& path, const std::string& query) {
  using namespace endpoints;
  // The Hong Kong host shares the Tmall builder, which also accepts its /hk/item.htm path.
  if (host == tmallItemHost || host == tmallHkItemHost) return tmallFamilyPage(path, query, false);
  if (host == tmallSupermarketItemHost) return tmallFamilyPage(path, query, true);
  if (host == kDescriptionHost) return descriptionPage(path);
  if (host == taobaoItemHost && path == "/item.htm") {
    // The id is read from the query twice, once to find the item and once to write it into the
    // page.
    if (const SampleItem* item = find(taobaoItems(), parameter(query, "id"))) {
      return gbkPage(taobaoPage(parameter(query, "id"), *item));
    }
  }
  if (host == taobaoImageListHost && path == "/json/item_imgs.htm") {
    if (const SampleItem* item = find(taobaoItems(), parameter(query, "itemId"))) {
      return Page{taobaoImageList(*item), "application/json"};
    }
  }
  // 7 is the length of "/offer/"; the id runs up to the first '.', so /offer/3001.html gives 3001.
  if (host == alibabaMobileOfferHost && path.starts_with("/offer/")) {
    std::string id = path.substr(7, path.find('.') - 7);
    if (const SampleItem* item = find(alibabaItems(), id)) return utf8Page(alibabaPage(id, *item));
  }
  if (host == pinduoduoMobileHost && path == "/goods.html") {
    if (const SampleItem* item = find(pinduoduoItems(), parameter(query, "goods_id"))) {
      return utf8Page(pinduoduoPage(*item));
    }
  }
  // Unmatched hosts and paths, and unknown ids, give nothing.
  return std::nullopt;
}

LargeOffer largeOffer() {
  // The item is a copy of catalogue entry 3999, which alibabaItems builds.
  return {"https://" + host(endpoints::alibabaOfferHost) + "/offer/3999.html", alibabaItems().at("3999")};
}

std::vector<SampleLink> sampleLinks() {
  using namespace endpoints;
  // Each link wraps the id in other query fields, as pasted links do, and parameter picks the id
  // out of them.
  return {
      {"Tmall", "https://" + host(tmallItemHost) + "/item.htm?spm=a220o.1000855&id=1001&skuId=1"},
      {"Tmall Supermarket", "https://" + host(tmallSupermarketItemHost) + "/item.htm?id=1002&from=list"},
      {"Tmall Hong Kong", "https://" + host(tmallHkItemHost) + "/hk/item.htm?spm=x&id=1003&"},
      {"Taobao", "https://" + host(taobaoItemHost) + "/item.htm?spm=a1z10&id=2001&ns=1"},
      {"1688", "https://" + host(alibabaOfferHost) + "/offer/3001.html?spm=a26"},
      {"Pinduoduo", "https://" + host(pinduoduoMobileHost) + "/goods.html?goods_id=4001&page_from=23"},
  };
}

}  // namespace ganvor::sample
