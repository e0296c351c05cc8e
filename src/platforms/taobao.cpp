// Taobao items.
#include "ganvor/endpoints.h"
#include "platforms/page_cutting.h"
#include "platforms/platform_table.h"
#include "platforms/shared_rules.h"
#include "regex/regex_matcher.h"
#include "text/cp936_literal.h"
#include "text/extraction.h"
#include "text/unescape.h"

namespace ganvor {
namespace {

using namespace literals;

// The description images come from a list service that answers the query the
// item page names; each entry is an image file name after ,"TB. Pages that
// name no such query name the description itself, a script that holds its
// image tags; its entries are then whole addresses.
void collectDescriptionImages(ItemPipeline& pipeline, std::string_view page) {
  Text listAddress = joinText({endpoints::taobaoImageListHost, "/json/item_imgs.htm"});
  Text query = textBetween(page, joinText({listAddress, "?"}), "',");
  TextList& images = pipeline.task().detailImageUrls;
  if (!query.empty()) {
    Text list = descriptionText(pipeline, {joinText({"https://", listAddress}), query});
    collectResponsively(pipeline, list, ",\"TB", "\":{\"w\"", images);
  }
  if (images.count() > 0) return;
  Text descriptionAddress = orAlternate(pipeline, PageField::descriptionAddress, page, Text(), plausibleAddress);
  // Today's page names no service: its scripts load the description, which
  // only a page saved from the browser holds.
  Text fetched;
  std::string_view description = page;
  if (!descriptionAddress.empty()) description = fetched = descriptionText(pipeline, {withScheme(descriptionAddress)});
  orAlternates(pipeline, PageField::descriptionImages, description, images, plausibleAddresses);
  dropSpacers(images);
}

void analyzeTaobaoItem(ItemPipeline& pipeline, const Text& /*itemAddress*/, const Text& page) {
  ItemTask& task = pipeline.task();
  task.sellerId = textBetween(page, "userid=", ";\">");
  task.title = orAlternate(pipeline, PageField::title, page,
                           textBetween(page, "<h3 class=\"tb-main-title\" data-title=\"", "\">"), plausibleName);
  Text config = textBetween(page, "var g_config = {", "</script>");
  task.shopName = orAlternate(pipeline, PageField::shopName, page,
                              unescapeUnicode(textBetween(config, "shopName         : '", "',")), plausibleName);
  pipeline.addTaskRow();
  showPreviewOf(pipeline, withScheme(orAlternate(pipeline, PageField::preview, page,
                                                 textBetween(config, "pic              : '", "',"), plausibleAddress)));

  Text gallery = replacePairs(textBetween(page, " auctionImages    : [\"", "\"]"), {{"\"", ""}});
  task.mainImageUrls = splitText(gallery, ",");
  orAlternates(pipeline, PageField::mainImages, page, task.mainImageUrls, plausibleAddresses);
  task.sellingPoints = textBetween(page, "<p class=\"tb-subtitle\">", "</p>");

  Text selector = textBetween(page, "shortcut-label=\"挑选宝贝\""_cp936, "</i>加入购物车"_cp936);
  regexCollect(selector, "style=#引号background:url.(.*)_30x30.jpg"_cp936, task.attributeImageUrls);
  orAlternates(pipeline, PageField::attributeImages, selector, task.attributeImageUrls, plausibleAddresses);
  regexCollect(selector, "center no-repeat;..\\s*<span>(.*)</span>", task.attributeNames);
  orAlternates(pipeline, PageField::attributeNames, selector, task.attributeNames, plausibleNames);
  collectAttributeLines(pipeline, textBetween(page, "<ul class=\"attributes-list\">", "</ul>"), task.attributeLines);
  collectDescriptionImages(pipeline, page);
}

using namespace endpoints;

bool claimsTaobaoLink(std::string_view link) { return linkHolds(link, taobaoItemHost); }

ItemLink taobaoItemLink(std::string_view link) {
  return withAddress(identifierWithFallback(link, "&id="), {"https://", taobaoItemHost, "/item.htm?id="});
}

// The description lists hold file names only; the pictures sit in the
// seller's folder of the image store. A description script gives whole
// addresses instead.
Text imageStoreAddress(const ItemTask& task, const Text& entry) {
  if (entry.starts_with("//") || entry.starts_with("http://") || entry.starts_with("https://"))
    return withScheme(entry);
  return joinText({"https://", taobaoImageHost, "/imgextra/i1/", task.sellerId, "/TB", entry});
}

// Pages of 2017 and 2020 name no description list; their configuration
// names the description script for either protocol, and the script holds
// the description's image tags. Then today's detail application.
const Alternates kTaobaoAlternates = withDetailAppFields({
    {PageField::attributeLines, {kEveryListItem}},
    {PageField::descriptionAddress, {{.pattern = "descUrl\\s*:[^']*'http:'[^']*'[^']*'[^']*'([^']*)'"}}},
    {PageField::descriptionImages,
     {{.blockStart = "var desc='", .blockEnd = "';", .pattern = "<img[^>]*\\ssrc=\"([^\"]*)\""}}},
});

const PictureRule kDescriptionImages{.subFolder = kDetailImagesFolder,
                                     .list = &ItemTask::detailImageUrls,
                                     .extension = ExtensionRule::asFound,
                                     .listedAddress = imageStoreAddress};

}  // namespace

Platform taobaoPlatform() {
  return {.name = "Taobao",
          .claims = claimsTaobaoLink,
          .itemLink = taobaoItemLink,
          .analyse = analyzeTaobaoItem,
          .readPage = bytesToText,
          .alternates = kTaobaoAlternates,
          .signs = alibabaGroupSigns({"很抱歉，您查看的宝贝不存在"_cp936, "此宝贝已下架"_cp936}),
          .mainImages = {kMainImages},
          .attributeImages = {kAttributeImages},
          .detailImages = {kDescriptionImages},
          .hosts = {taobaoItemHost, taobaoImageListHost, taobaoImageHost, "login.taobao.com"},
          .exampleLink = "https://item.taobao.com/item.htm?spm=a1z10&id=2001&ns=1"};
}

}  // namespace ganvor
