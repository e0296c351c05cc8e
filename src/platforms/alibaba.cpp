// 1688 offers. The offer page arrives in UTF-8.
#include "ganvor/endpoints.h"
#include "platforms/page_cutting.h"
#include "platforms/platform_table.h"
#include "platforms/shared_rules.h"
#include "text/conversion.h"
#include "text/cp936_literal.h"
#include "text/extraction.h"

namespace ganvor {
namespace {

using namespace literals;

// One line per product feature, name and value joined by ":"; a name
// without a value ends in ":".
void collectAttributeLines(ItemPipeline& pipeline, std::string_view page) {
  Text features = textBetween(page, "productFeatureList\":[", "],\"rateAver");
  TextList names;
  TextList values;
  collectResponsively(pipeline, features, "\"name\":\"", "\",\"value", names);
  collectResponsively(pipeline, features, "\"value\":\"", "\",\"unit", values);
  orAlternates(pipeline, PageField::featureNames, page, names, plausibleNames);
  orAlternates(pipeline, PageField::featureValues, page, values, plausibleNames);
  TextList& lines = pipeline.task().attributeLines;
  for (int i = 1; i <= names.count(); ++i) {
    lines.append(joinText({names.at(i), ":", i <= values.count() ? std::string_view(values.at(i)) : ""}));
  }
}

void analyzeAlibabaOffer(ItemPipeline& pipeline, const Text& /*offerAddress*/, const Text& page) {
  ItemTask& task = pipeline.task();
  task.title = orAlternate(pipeline, PageField::title, page, textBetween(page, "<span>", "</span>"), plausibleName);
  task.shopName =
      orAlternate(pipeline, PageField::shopName, page, textBetween(page, "\"companyName\":\"", "\",\""), plausibleName);
  pipeline.addTaskRow();

  collectAttributeLines(pipeline, page);
  collectResponsively(pipeline, page, "\"originalImageURI\":\"", "\"}", task.mainImageUrls);
  orAlternates(pipeline, PageField::mainImages, page, task.mainImageUrls, plausibleAddresses);
  showPreviewOf(pipeline, orAlternate(pipeline, PageField::preview, page,
                                      textBetween(page, "size310x310URL\":\"", "\",\""), plausibleAddress));
  collectResponsively(pipeline, page, "\"imageUrl\":\"", "\",\"", task.attributeImageUrls);
  orAlternates(pipeline, PageField::attributeImages, page, task.attributeImageUrls, plausibleAddresses);
  collectResponsively(pipeline, page, "\",\"name\":\"", "\"}", task.attributeNames);
  orAlternates(pipeline, PageField::attributeNames, page, task.attributeNames, plausibleNames);

  // The description page holds its HTML in a script string, with escaped
  // quotes. The mobile page names it without a scheme, the desktop page
  // with one.
  Text descriptionAddress = orAlternate(pipeline, PageField::descriptionAddress, page,
                                        textBetween(page, "\"detailUrl\":\"", "\",\""), plausibleAddress);
  if (!descriptionAddress.empty()) {
    Text description = descriptionText(pipeline, {withScheme(descriptionAddress)});
    collectResponsively(pipeline, description, "\" src=\\\"", "\\\"", task.detailImageUrls);
    orAlternates(pipeline, PageField::descriptionImages, description, task.detailImageUrls, plausibleAddresses);
  }
}

using namespace endpoints;

bool claimsAlibabaLink(std::string_view link) { return linkHolds(link, alibabaOfferHost); }

// Offers are read from their mobile page.
ItemLink alibabaItemLink(std::string_view link) {
  ItemLink found = withAddress(textBetween(link, "offer/", ".htm"), {"https://", alibabaMobileOfferHost, "/offer/"});
  if (!found.address.empty()) found.address.append(".html");
  return found;
}

// Today's desktop layout: window.context is what a function makes of the
// page's data, which it is handed as its second argument; each part of the
// offer stands in a component of its own.
constexpr DataBlock kOfferContext{.script = "window.context=", .value = "(window.contextPath,", .root = "result/data"};

constexpr AlternateCut inOfferContext(std::string_view path) { return {.data = {&kOfferContext, path}}; }

// The desktop layout of 2020: the title in its heading, the company with
// decimal references, the gallery's data, the attribute table, the variants
// in the SKU properties (named before their picture), and a description
// script whose image tags carry their address first. Then today's desktop
// layout, whose variants keep their names only where they have a picture.
const Alternates kAlibabaAlternates{
    {PageField::title,
     {{.start = "<h1 class=\"d-title\">", .end = "</h1>"}, inOfferContext("**/tempModel/offerTitle")}},
    {PageField::shopName,
     {{.start = "<div class=\"company-name\" title=\"", .end = "\""}, inOfferContext("**/tempModel/companyName")}},
    {PageField::mainImages,
     {{.start = "\"original\":\"", .end = "\""}, inOfferContext("gallery/fields/offerImgList/*")}},
    {PageField::preview, {{.start = "\"preview\":\"", .end = "\""}, inOfferContext("gallery/fields/offerImgList/0")}},
    {PageField::featureNames,
     {{.blockStart = "id=\"mod-detail-attributes\"",
       .blockEnd = "</table>",
       .start = "<td class=\"de-feature\">",
       .end = "</td>"},
      inOfferContext("**/featureAttributes/*/name")}},
    {PageField::featureValues,
     {{.blockStart = "id=\"mod-detail-attributes\"",
       .blockEnd = "</table>",
       .start = "<td class=\"de-value\">",
       .end = "</td>"},
      inOfferContext("**/featureAttributes/*/value")}},
    {PageField::attributeImages,
     {{.blockStart = "skuProps:[", .blockEnd = "}]}]", .pattern = "\"imageUrl\":\"([^\"]*)\""},
      inOfferContext("**/skuModel/skuProps/*/value/*[imageUrl]/imageUrl")}},
    {PageField::attributeNames,
     {{.blockStart = "skuProps:[", .blockEnd = "}]}]", .pattern = "\\{\"name\":\"([^\"]*)\",\"imageUrl\":"},
      inOfferContext("**/skuModel/skuProps/*/value/*[imageUrl]/name")}},
    {PageField::descriptionAddress,
     {{.start = "data-tfs-url=\"", .end = "\""}, inOfferContext("description/fields/detailUrl")}},
    {PageField::descriptionImages, {{.start = "src=\\\"", .end = "\\\""}}},
};

}  // namespace

Platform alibabaPlatform() {
  return {.name = "1688",
          .claims = claimsAlibabaLink,
          .itemLink = alibabaItemLink,
          .analyse = analyzeAlibabaOffer,
          .pageCharset = PageCharset::utf8,
          .readPage = utf8BytesToLocal,
          .alternates = kAlibabaAlternates,
          .signs = alibabaGroupSigns({"该商品已下架"_cp936}),
          .mainImages = {kMainImages},
          .attributeImages = {kAttributeImages},
          .detailImages = {kDetailImages},
          .hosts = {alibabaOfferHost, alibabaMobileOfferHost, "itemcdn.tmall.com"},
          .exampleLink = "https://detail.1688.com/offer/3001.html?spm=a26"};
}

}  // namespace ganvor
