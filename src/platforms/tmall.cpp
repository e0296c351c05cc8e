// Tmall, Tmall Supermarket and Tmall Hong Kong items.
#include "ganvor/endpoints.h"
#include "platforms/page_cutting.h"
#include "platforms/platform_table.h"
#include "platforms/shared_rules.h"
#include "regex/regex_matcher.h"
#include "text/cp936_literal.h"
#include "text/extraction.h"
#include "web/web_request.h"

namespace ganvor {
namespace {

using namespace literals;

// Each decimal character reference of the line becomes its character where
// it stands; the rest of the line stays as it is.
Text decodeReferencesInPlace(const Text& line) {
  TextList pieces = splitText(line, "&#");
  Text decoded;
  for (int i = 1; i <= pieces.count(); ++i) {
    const Text& piece = pieces.at(i);
    int end = findText(piece, ";");
    Text character = end == -1 ? Text() : decodeNumericEntities(joinText({"&#", leftText(piece, end)}));
    if (i == 1) {
      decoded += piece;
    } else if (character.empty()) {
      decoded += joinText({"&#", piece});  // not a decimal reference: kept as written
    } else {
      decoded += character + rightText(piece, textLength(piece) - end);
    }
  }
  return decoded;
}

// The selling-point passage under the title of a Tmall or Tmall Hong Kong page.
Text sellingPassage(std::string_view page) {
  Text passage = textBetween(textBetween(page, "<h1 data-spm=", "tm-fcs-panel"), "<p>", "</p>");
  passage = replacePairs(passage, {{"\t", ""}});
  passage = replacePairs(passage, {{"\r\n", ""}});
  return rightText(passage, textLength(passage) - 8);
}

void collectAttributeLines(std::string_view page, ItemTask& task) {
  Text block = textBetween(page, "<p class=\"attr-list-hd tm-clear\">", "</ul>");
  block = replacePairs(block, {{"&nbsp;", ""}});
  regexCollect(block, "<li title=#引号.*#引号>(.*)</li>"_cp936, task.attributeLines);
  TextList lines;
  for (const Text& line : task.attributeLines) lines.append(decodeReferencesInPlace(line));
  task.attributeLines = lines;
}

// The custom area answers a POST of its query with escaped HTML, in which the
// lazily loaded images stand between lazyload=\" and \".
void collectCustomAreaImages(ItemPipeline& pipeline, const Text& customAreaAddress) {
  int q = findText(customAreaAddress, "?");
  Text base = joinText({"http:", leftText(customAreaAddress, q - 1)});
  WebRequestOptions options;
  options.method = HttpMethod::post;
  options.postText = rightText(customAreaAddress, textLength(customAreaAddress) - q);
  Text data = bytesToText(fetchResponsively(pipeline, [&base, &options] { return webRequest(base, options); }));
  collectResponsively(pipeline, data, "lazyload=\\\"", "\\\"", pipeline.task().customAreaImageUrls);
}

void dropSpacers(TextList& detailImages) {
  TextList kept;
  for (const Text& address : detailImages) {
    if (rightText(address, 13) != "spaceball.gif") kept.append(address);
  }
  detailImages = kept;
}

void analyzeTmallItem(ItemPipeline& pipeline, const Text& itemAddress) {
  ItemTask& task = pipeline.task();
  std::optional<Bytes> itemPage = startAnalysis(pipeline, itemAddress);
  if (!itemPage) return;
  Text page = bytesToText(*itemPage);

  if (findText(itemAddress, endpoints::tmallSupermarketItemHost) != -1) {
    task.title = textBetween(page, "\"title\":\"", "\",\"");
    task.shopName = "天猫超市"_cp936;
  } else {
    task.title = textBetween(page, "<meta name=\"keywords\" content=\"", "\"/>");
    task.shopName = textBetween(page, "，请进入"_cp936, "的"_cp936);
    task.sellingPoints = sellingPassage(page);
  }
  pipeline.addTaskRow(task.shopName, task.title, itemAddress);

  Text strip = textBetween(page, "<div class=\"tb-thumb-content\">", "</ul>");
  collectResponsively(pipeline, strip, "<img src=\"", "_60x60q90", task.mainImageUrls);
  showPreviewOf(pipeline, task.mainImageUrls.count() > 0 ? joinText({"http:", task.mainImageUrls.at(1)}) : Text());

  collectAttributeLines(page, task);
  Text sku = textBetween(page, "<div class=\"tb-sku\">", "</i>加入购物车"_cp936);
  regexCollect(sku, "style=#引号background:url.(.*)_40x40q90.jpg"_cp936, task.attributeImageUrls);
  regexCollect(sku, "center no-repeat;..\\s*<span>(.*)</span>", task.attributeNames);

  Text descriptionAddress = textBetween(page, "{\"api\":{\"descUrl\":\"", "\",\"fetchDcUrl");
  Text customAreaAddress = textBetween(page, "\"fetchDcUrl\":\"", "\",\"http");
  Text description = fetchTextResponsively(pipeline, joinText({"http:", descriptionAddress}));
  collectResponsively(pipeline, description, "src=\"", "\"", task.detailImageUrls);
  collectCustomAreaImages(pipeline, customAreaAddress);
  dropSpacers(task.detailImageUrls);

  pipeline.startDownloads();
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
                                    ExtensionRule::jpgOrGifExactly, FetchRule::withHttpPrefix};

}  // namespace

Platform tmallPlatform() {
  return {.name = "Tmall",
          .claims = claimsTmallLink,
          .itemLink = tmallItemLink,
          .analyse = analyzeTmallItem,
          .mainImages = {kMainImages},
          .attributeImages = {kAttributeImages},
          .detailImages = {kDetailImages, kCustomAreaImages},
          .hosts = {tmallItemHost, tmallSupermarketItemHost, tmallHkItemHost},
          .exampleLink = "https://detail.tmall.com/item.htm?spm=a220o.1000855&id=1001&skuId=1"};
}

}  // namespace ganvor
