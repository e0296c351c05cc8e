// Taobao items.
#include "ganvor/endpoints.h"
#include "platforms/page_cutting.h"
#include "platforms/platform_table.h"
#include "platforms/shared_rules.h"
#include "regex/regex_matcher.h"
#include "text/cp936_literal.h"
#include "text/extraction.h"
#include "text/unescape.h"
#include "web/web_request.h"

namespace ganvor {
namespace {

using namespace literals;

// The description images come from a list service that answers the query the
// item page names; each entry is an image file name after ,"TB.
void collectDescriptionImages(ItemPipeline& pipeline, std::string_view page) {
  Text listAddress = joinText({endpoints::taobaoImageListHost, "/json/item_imgs.htm"});
  WebRequestOptions options;
  options.method = HttpMethod::post;
  options.postText = textBetween(page, joinText({listAddress, "?"}), "',");
  Text listUrl = joinText({"http://", listAddress});
  Text list = bytesToText(fetchResponsively(pipeline, [&listUrl, &options] { return webRequest(listUrl, options); }));
  collectResponsively(pipeline, list, ",\"TB", "\":{\"w\"", pipeline.task().detailImageUrls);
}

void analyzeTaobaoItem(ItemPipeline& pipeline, const Text& itemAddress) {
  ItemTask& task = pipeline.task();
  std::optional<Bytes> itemPage = startAnalysis(pipeline, itemAddress);
  if (!itemPage) return;
  Text page = bytesToText(*itemPage);

  task.sellerId = textBetween(page, "userid=", ";\">");
  task.title = textBetween(page, "<h3 class=\"tb-main-title\" data-title=\"", "\">");
  Text config = textBetween(page, "var g_config = {", "</script>");
  task.shopName = unescapeUnicode(textBetween(config, "shopName         : '", "',"));
  pipeline.addTaskRow(task.shopName, task.title, itemAddress);
  showPreviewOf(pipeline, joinText({"http:", textBetween(config, "pic              : '", "',")}));

  Text gallery = replacePairs(textBetween(page, " auctionImages    : [\"", "\"]"), {{"\"", ""}});
  task.mainImageUrls = splitText(gallery, ",");
  task.sellingPoints = textBetween(page, "<p class=\"tb-subtitle\">", "</p>");
  Text attributes = replacePairs(textBetween(page, "<ul class=\"attributes-list\">", "</ul>"), {{"&nbsp;", ""}});
  collectDescriptionImages(pipeline, page);

  Text selector = textBetween(page, "shortcut-label=\"挑选宝贝\""_cp936, "</i>加入购物车"_cp936);
  regexCollect(selector, "style=#引号background:url.(.*)_30x30.jpg"_cp936, task.attributeImageUrls);
  regexCollect(selector, "center no-repeat;..\\s*<span>(.*)</span>", task.attributeNames);
  regexCollect(attributes, "<li title=#引号.*#引号>(.*)</li>"_cp936, task.attributeLines);

  pipeline.startDownloads();
}

using namespace endpoints;

bool claimsTaobaoLink(std::string_view link) { return linkHolds(link, taobaoItemHost); }

ItemLink taobaoItemLink(std::string_view link) {
  return withAddress(identifierWithFallback(link, "&id="), {"https://", taobaoItemHost, "/item.htm?id="});
}

// The description lists hold file names only; the pictures sit in the
// seller's folder of the image store.
Text imageStoreAddress(const ItemTask& task, const Text& entry) {
  return joinText({"https://", taobaoImageHost, "/imgextra/i1/", task.sellerId, "/TB", entry});
}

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
          .mainImages = {kMainImages},
          .attributeImages = {kAttributeImages},
          .detailImages = {kDescriptionImages},
          .hosts = {taobaoItemHost, taobaoImageListHost, taobaoImageHost},
          .exampleLink = "https://item.taobao.com/item.htm?spm=a1z10&id=2001&ns=1"};
}

}  // namespace ganvor
