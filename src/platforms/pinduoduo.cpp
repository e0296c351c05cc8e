// Pinduoduo goods. The whole page is percent-decoded from UTF-8 before any
// marker is looked for.
#include "platforms/page_cutting.h"
#include "platforms/platforms.h"
#include "text/conversion.h"
#include "text/extraction.h"
#include "web/fetch.h"

namespace ganvor {

void analyzePinduoduoGoods(ItemPipeline& pipeline, const Text& goodsAddress) {
  ItemTask& task = pipeline.task();
  std::optional<Bytes> itemPage = startAnalysis(pipeline, goodsAddress);
  if (!itemPage) return;
  Text page = percentDecode(bytesToText(*itemPage), true);

  task.title = textBetween(page, "goodsName\":\"", "\",\"shareDe");
  task.shopName = textBetween(page, "mallName\":\"", "\",\"logo");
  task.mainImageUrls = splitText(textBetween(page, "topGallery\":[\"", "\"],\"detailGallery"), "\",\"");
  task.sellingPoints = textBetween(page, "shareDesc\":\"", "\",\"goodsType");
  collectResponsively(pipeline, page, "thumbUrl\":\"", "\",\"limitQuantity", task.attributeImageUrls);
  collectResponsively(pipeline, page, "specs\":[{\"spec_value\":\"", "\",\"spec_key", task.attributeNames);
  collectResponsively(pipeline, page, "{\"url\":\"", "\",\"width", task.detailImageUrls);

  showPreviewOf(pipeline, task.mainImageUrls.count() > 0 ? task.mainImageUrls.at(1) : Text());
  pipeline.addTaskRow(task.shopName, task.title, goodsAddress);
  pipeline.startDownloads(PlatformFamily::pinduoduo);
}

}  // namespace ganvor
