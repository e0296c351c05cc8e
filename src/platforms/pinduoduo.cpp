// Pinduoduo goods. The whole page is percent-decoded from UTF-8 before any
// marker is looked for.
#include "ganvor/endpoints.h"
#include "platforms/page_cutting.h"
#include "platforms/platform_table.h"
#include "platforms/shared_rules.h"
#include "text/conversion.h"
#include "text/extraction.h"

namespace ganvor {
namespace {

// Turns the bytes into text, then percent-decodes the whole page, so that the quoted JSON markers
// below match literally.
Text readGoodsPage(const Bytes& page) { return percentDecode(bytesToText(page), true); }

// Every field is cut by a fixed marker pair; this platform's descriptor names no alternates to
// fall back on.
void analyzePinduoduoGoods(ItemPipeline& pipeline, const Text& /*goodsAddress*/, const Text& page) {
  ItemTask& task = pipeline.task();
  task.title = textBetween(page, "goodsName\":\"", "\",\"shareDe");
  task.shopName = textBetween(page, "mallName\":\"", "\",\"logo");
  // The gallery is a JSON array of strings, so cutting inside the outer quotes and splitting on
  // "\",\"" gives bare addresses: ["a","b"] gives a and b.
  task.mainImageUrls = splitText(textBetween(page, "topGallery\":[\"", "\"],\"detailGallery"), "\",\"");
  task.sellingPoints = textBetween(page, "shareDesc\":\"", "\",\"goodsType");
  // Pictures and names are collected as separate lists, one entry per marker pair, so a name
  // matches its picture only by position.
  collectResponsively(pipeline, page, "thumbUrl\":\"", "\",\"limitQuantity", task.attributeImageUrls);
  collectResponsively(pipeline, page, "specs\":[{\"spec_value\":\"", "\",\"spec_key", task.attributeNames);
  collectResponsively(pipeline, page, "{\"url\":\"", "\",\"width", task.detailImageUrls);

  // at(1) is the first gallery picture; an empty gallery clears the preview instead.
  showPreviewOf(pipeline, task.mainImageUrls.count() > 0 ? task.mainImageUrls.at(1) : Text());
  pipeline.addTaskRow();
}

using namespace endpoints;

bool claimsPinduoduoLink(std::string_view link) { return linkHolds(link, pinduoduoMobileHost); }

// The id is cut after "_id=" up to the next "&": goods_id=4001&page_from=23 gives 4001, and the
// address is then rebuilt on the mobile host.
ItemLink pinduoduoItemLink(std::string_view link) {
  return withAddress(identifierWithFallback(link, "_id="), {"https://", pinduoduoMobileHost, "/goods.html?goods_id="});
}

// Every picture is saved as ".jpg", whatever its address ends in.
const PictureRule kGoodsImages{
    .subFolder = kMainImagesFolder, .list = &ItemTask::mainImageUrls, .fetch = FetchRule::fixUp};
const PictureRule kGoodsDetailImages{.subFolder = kDetailImagesFolder, .list = &ItemTask::detailImageUrls};

}  // namespace

// Main pictures use kGoodsImages rather than the shared kMainImages, while attribute pictures use
// the shared rule.
Platform pinduoduoPlatform() {
  return {.name = "Pinduoduo",
          .claims = claimsPinduoduoLink,
          .itemLink = pinduoduoItemLink,
          .analyse = analyzePinduoduoGoods,
          .pageCharset = PageCharset::utf8,
          .readPage = readGoodsPage,
          .signs = {.login = {.inAddress = {"/login.html"}}},
          .listsAttributes = false,
          .mainImages = {kGoodsImages},
          .attributeImages = {kAttributeImages},
          .detailImages = {kGoodsDetailImages},
          .hosts = {pinduoduoMobileHost},
          .exampleLink = "http://mobile.yangkeduo.com/goods.html?goods_id=4001&page_from=23"};
}

}  // namespace ganvor
