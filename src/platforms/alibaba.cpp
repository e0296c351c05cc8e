// 1688 offers. The offer page arrives in UTF-8.
#include "ganvor/endpoints.h"
#include "platforms/page_cutting.h"
#include "platforms/platform_table.h"
#include "platforms/shared_rules.h"
#include "text/conversion.h"
#include "text/extraction.h"

namespace ganvor {
namespace {

// One line per product feature, name and value joined by ":"; a name
// without a value ends in ":".
void collectAttributeLines(ItemPipeline& pipeline, std::string_view page) {
  Text features = textBetween(page, "productFeatureList\":[", "],\"rateAver");
  TextList names;
  TextList values;
  collectResponsively(pipeline, features, "\"name\":\"", "\",\"value", names);
  collectResponsively(pipeline, features, "\"value\":\"", "\",\"unit", values);
  TextList& lines = pipeline.task().attributeLines;
  for (int i = 1; i <= names.count(); ++i) {
    lines.append(joinText({names.at(i), ":", i <= values.count() ? std::string_view(values.at(i)) : ""}));
  }
}

void analyzeAlibabaOffer(ItemPipeline& pipeline, const Text& offerAddress) {
  ItemTask& task = pipeline.task();
  std::optional<Bytes> itemPage = startAnalysis(pipeline, offerAddress);
  if (!itemPage) return;
  Text page = utf8BytesToLocal(*itemPage);

  task.title = textBetween(page, "<span>", "</span>");
  task.shopName = textBetween(page, "\"companyName\":\"", "\",\"");
  pipeline.addTaskRow(task.shopName, task.title, offerAddress);

  collectAttributeLines(pipeline, page);
  collectResponsively(pipeline, page, "\"originalImageURI\":\"", "\"}", task.mainImageUrls);
  showPreviewOf(pipeline, textBetween(page, "size310x310URL\":\"", "\",\""));
  collectResponsively(pipeline, page, "\"imageUrl\":\"", "\",\"", task.attributeImageUrls);
  collectResponsively(pipeline, page, "\",\"name\":\"", "\"}", task.attributeNames);

  // The description page holds its HTML in a script string, with escaped quotes.
  Text descriptionAddress = textBetween(page, "\"detailUrl\":\"", "\",\"");
  Text description = fetchTextResponsively(pipeline, joinText({"http:", descriptionAddress}));
  collectResponsively(pipeline, description, "\" src=\\\"", "\\\"", task.detailImageUrls);

  pipeline.startDownloads();
}

using namespace endpoints;

bool claimsAlibabaLink(std::string_view link) { return linkHolds(link, alibabaOfferHost); }

// Offers are read from their mobile page.
ItemLink alibabaItemLink(std::string_view link) {
  ItemLink found = withAddress(textBetween(link, "offer/", ".htm"), {"https://", alibabaMobileOfferHost, "/offer/"});
  if (!found.address.empty()) found.address.append(".html");
  return found;
}

}  // namespace

Platform alibabaPlatform() {
  return {.name = "1688",
          .claims = claimsAlibabaLink,
          .itemLink = alibabaItemLink,
          .analyse = analyzeAlibabaOffer,
          .mainImages = {kMainImages},
          .attributeImages = {kAttributeImages},
          .detailImages = {kDetailImages},
          .hosts = {alibabaOfferHost, alibabaMobileOfferHost},
          .exampleLink = "https://detail.1688.com/offer/3001.html?spm=a26"};
}

}  // namespace ganvor
