// Tmall, Tmall Supermarket and Tmall Hong Kong items.
#include <optional>

#include "ganvor/endpoints.h"
#include "platforms/page_cutting.h"
#include "platforms/platform_table.h"
#include "platforms/shared_rules.h"
#include "regex/regex_matcher.h"
#include "text/cp936_literal.h"
#include "text/extraction.h"

namespace ganvor {
namespace {

using namespace literals;

// The selling-point passage under the title of a Tmall or Tmall Hong Kong page.
Text sellingPassage(std::string_view page) {
  Text passage = textBetween(textBetween(page, "<h1 data-spm=", "tm-fcs-panel"), "<p>", "</p>");
  passage = replacePairs(passage, {{"\t", ""}});
  passage = replacePairs(passage, {{"\r\n", ""}});
  return rightText(passage, textLength(passage) - 8);
}

// The custom area answers a POST of its query. An address without a query,
// or with nothing before it, has nothing to post to: no custom area.
std::optional<DescriptionRequest> customAreaRequest(const Text& customAreaAddress) {
  int q = findText(customAreaAddress, "?");
  if (q <= 1) return std::nullopt;
  Text base = withScheme(leftText(customAreaAddress, q - 1));
  Text query = rightText(customAreaAddress, textLength(customAreaAddress) - q);
  return DescriptionRequest{base, query};
}

// The description page holds the description's image tags; the custom area
// answers with escaped HTML, in which the lazily loaded images stand between
// lazyload=\" and \". A page that names no service has nothing to fetch;
// both are asked at once.
void collectServiceImages(ItemPipeline& pipeline, const Text& descriptionAddress, const Text& customAreaAddress) {
  std::vector<DescriptionRequest> requests;
  if (!descriptionAddress.empty()) requests.push_back({withScheme(descriptionAddress)});
  std::optional<DescriptionRequest> customArea = customAreaRequest(customAreaAddress);
  if (customArea) requests.push_back(*customArea);
  std::vector<Text> answers = descriptionTexts(pipeline, requests);
  std::size_t next = 0;
  if (!descriptionAddress.empty()) {
    collectResponsively(pipeline, answers[next++], "src=\"", "\"", pipeline.task().detailImageUrls);
  }
  if (customArea) {
    collectResponsively(pipeline, answers[next], "lazyload=\\\"", "\\\"", pipeline.task().customAreaImageUrls);
  }
}

void analyzeTmallItem(ItemPipeline& pipeline, const Text& itemAddress, const Text& page) {
  ItemTask& task = pipeline.task();
  if (findText(itemAddress, endpoints::tmallSupermarketItemHost) != -1) {
    task.title =
        orAlternate(pipeline, PageField::title, page, textBetween(page, "\"title\":\"", "\",\""), plausibleName);
    task.shopName = "天猫超市"_cp936;
  } else {
    task.title = orAlternate(pipeline, PageField::title, page,
                             textBetween(page, "<meta name=\"keywords\" content=\"", "\"/>"), plausibleName);
    task.shopName = orAlternate(pipeline, PageField::shopName, page, textBetween(page, "，请进入"_cp936, "的"_cp936),
                                plausibleName);
    task.sellingPoints = sellingPassage(page);
  }
  pipeline.addTaskRow();

  Text strip = textBetween(page, "<div class=\"tb-thumb-content\">", "</ul>");
  collectResponsively(pipeline, strip, "<img src=\"", "_60x60q90", task.mainImageUrls);
  orAlternates(pipeline, PageField::mainImages, page, task.mainImageUrls, plausibleAddresses);
  showPreviewOf(pipeline, task.mainImageUrls.count() > 0 ? withScheme(task.mainImageUrls.at(1)) : Text());

  collectAttributeLines(pipeline, textBetween(page, "<p class=\"attr-list-hd tm-clear\">", "</ul>"),
                        task.attributeLines);
  Text sku = textBetween(page, "<div class=\"tb-sku\">", "</i>加入购物车"_cp936);
  regexCollect(sku, "style=#引号background:url.(.*)_40x40q90.jpg"_cp936, task.attributeImageUrls);
  orAlternates(pipeline, PageField::attributeImages, sku, task.attributeImageUrls, plausibleAddresses);
  regexCollect(sku, "center no-repeat;..\\s*<span>(.*)</span>", task.attributeNames);
  orAlternates(pipeline, PageField::attributeNames, sku, task.attributeNames, plausibleNames);

  Text descriptionAddress =
      orAlternate(pipeline, PageField::descriptionAddress, page,
                  textBetween(page, "{\"api\":{\"descUrl\":\"", "\",\"fetchDcUrl"), plausibleAddress);
  Text customAreaAddress = orAlternate(pipeline, PageField::customAreaAddress, page,
                                       textBetween(page, "\"fetchDcUrl\":\"", "\",\"http"), plausibleAddress);
  collectServiceImages(pipeline, descriptionAddress, customAreaAddress);
  // Today's page names no service: its scripts load the description, which
  // only a page saved from the browser holds.
  if (task.detailImageUrls.count() == 0) {
    orAlternates(pipeline, PageField::descriptionImages, page, task.detailImageUrls, plausibleAddresses);
  }
  dropSpacers(task.detailImageUrls);
}

using namespace endpoints;

// The Supermarket and the Hong Kong shops go with Tmall.
bool claimsTmallLink(std::string_view link) {
  return linkHolds(link, tmallItemHost) || linkHolds(link, tmallHkItemHost);
}

ItemLink tmallItemLink(std::string_view link) {
  Text id = identifierWithFallback(link, "id=");
  ItemLink found{id, Text()};
  if (linkHolds(link, tmallSupermarketItemHost))
    found = withAddress(id, {"https://", tmallSupermarketItemHost, "/item.htm?id="});
  if (linkHolds(link, tmallHkItemHost)) found = withAddress(id, {"https://", tmallHkItemHost, "/hk/item.htm?id="});
  if (linkHolds(link, joinText({"//", tmallItemHost})))
    found = withAddress(id, {"https://", tmallItemHost, "/item.htm?id="});
  return found;
}

// The custom area's pictures go into the detail folder after the description's.
const PictureRule kCustomAreaImages{kDetailImagesFolder, &ItemTask::customAreaImageUrls, Naming::customArea,
                                    ExtensionRule::jpgOrGifExactly, FetchRule::withHttpsPrefix};

// Pages as Tmall served them over the years: saved keywords tags that end
// in ">, the thumbnails without their wrapper (2017), the address object
// further inside its object (2020), swatches with more attributes before
// their name, and list items that share a line; then today's detail
// application.
const Alternates kTmallAlternates = withDetailAppFields({
    {PageField::title, {{.start = "<meta name=\"keywords\" content=\"", .end = "\""}}},
    {PageField::mainImages,
     {{.blockStart = "<ul id=\"J_UlThumb\"", .blockEnd = "</ul>", .start = "<img src=\"", .end = "_60x60q90"}}},
    {PageField::attributeLines, {kEveryListItem}},
    {PageField::attributeNames,
     {{.pattern = "center no-repeat;[^<]*<span>([^<]*)</span>"},
      {.pattern = "<li data-value=\"[^\"]*\" title=\"([^\"]*)\""}}},
    {PageField::descriptionAddress, {{.start = "\"descUrl\":\"", .end = "\""}}},
    {PageField::customAreaAddress, {{.start = "\"fetchDcUrl\":\"", .end = "\""}}},
});

}  // namespace

Platform tmallPlatform() {
  return {.name = "Tmall",
          .claims = claimsTmallLink,
          .itemLink = tmallItemLink,
          .analyse = analyzeTmallItem,
          .readPage = bytesToText,
          .alternates = kTmallAlternates,
          .signs = alibabaGroupSigns({"很抱歉，您查看的商品找不到了"_cp936}),
          .mainImages = {kMainImages},
          .attributeImages = {kAttributeImages},
          .detailImages = {kDetailImages, kCustomAreaImages},
          .hosts = {tmallItemHost, tmallSupermarketItemHost, tmallHkItemHost},
          .exampleLink = "https://detail.tmall.com/item.htm?spm=a220o.1000855&id=1001&skuId=1"};
}

}  // namespace ganvor
