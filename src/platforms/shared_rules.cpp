/*
 * Holds the link helpers, page signs, alternate cuts and picture rules that several platforms
 * build their descriptors from. identifierWithFallback gives the id that withAddress turns into an
 * item link. withDetailAppFields appends the detail application's cuts after a platform's own, so
 * the platform's cuts are tried first.
 */
#include "platforms/shared_rules.h"

#include "text/cp936_literal.h"

namespace ganvor {

using namespace literals;

// findText gives -1 when the part is absent, so any occurrence counts.
bool linkHolds(std::string_view link, std::string_view part) { return findText(link, part) != -1; }

Text identifierWithFallback(std::string_view link, std::string_view startMarker) {
  // With "&id=" and the link "...?spm=a1z10&id=2001&ns=1", this cut gives 2001.
  Text id = textBetween(link, startMarker, "&");
  if (!id.empty()) return id;
  int p = findText(link, "id=");
  // The fallback keeps everything after the first "id=" to the end of the link, so later
  // parameters such as "&ns=1" stay in the id.
  return p == -1 ? Text() : rightText(link, textLength(link) - p - 2);
}

ItemLink withAddress(const Text& itemId, std::initializer_list<std::string_view> prefix) {
  // An empty id gives a default link rather than a bare prefix.
  if (itemId.empty()) return {};
  Text address = joinText(prefix);
  return {itemId, address.append(itemId)};
}

// The login and verification signs are the same for every caller; only the words for a gone item
// differ, and they are moved into the result.
PageSigns alibabaGroupSigns(std::vector<std::string_view> goneInPage) {
  return {.login = {.inAddress = {"login.taobao.com", "login.tmall.com", "login.1688.com"},
                    .inPage = {"id=\"fm-login-id\""}},
          .verification = {.inAddress = {"/_____tmd_____/"}, .inPage = {"id=\"nc_1_n1z\""}},
          .gone = {.inAddress = {"/noitem.htm"}, .inPage = std::move(goneInPage)}};
}

namespace {

// The state is read from the script that fills window.__ICE_APP_CONTEXT__, starting at the value
// after "var b = ", and every path is taken below loaderData/home/data/res.
constexpr DataBlock kDetailAppState{
    .script = "window.__ICE_APP_CONTEXT__", .value = "var b = ", .root = "loaderData/home/data/res"};

constexpr AlternateCut inDetailApp(std::string_view path) { return {.data = {&kDetailAppState, path}}; }

}  // namespace

Alternates withDetailAppFields(Alternates own) {
  const Alternates detailApp{
      {PageField::title, {inDetailApp("item/title")}},
      {PageField::shopName, {inDetailApp("seller/shopName"), inDetailApp("componentsVO/storeCardVO/shopName")}},
      {PageField::mainImages, {inDetailApp("item/images/*")}},
      {PageField::preview, {inDetailApp("item/images/0")}},
      // Only the variants with a picture, so that each name stays with its picture.
      {PageField::attributeNames, {inDetailApp("skuBase/props/*/values/*[image]/name")}},
      {PageField::attributeImages, {inDetailApp("skuBase/props/*/values/*[image]/image")}},
      {PageField::attributeLines,
       {{.data = {&kDetailAppState, "componentsVO/extensionInfoVO/infos/*/items/*", "title", "text"}}}},
      {PageField::descriptionImages,
       {{.pattern = "<img[^>]*\\sclass=\"descV8-singleImage-image[^\"]*\"[^>]*\\ssrc=\"([^\"]*)\""}}},
  };
  // Each detail-application cut goes after the platform's own cuts for the same field, creating
  // the entry when the platform had none.
  for (const auto& [field, cuts] : detailApp) own[field].insert(own[field].end(), cuts.begin(), cuts.end());
  return own;
}

constexpr std::string_view kMainImagesFolder = "主图"_cp936;
constexpr std::string_view kDetailImagesFolder = "详情图"_cp936;

constexpr PictureRule kMainImages{kMainImagesFolder, &ItemTask::mainImageUrls, Naming::number,
                                  ExtensionRule::jpgInAnyCase, FetchRule::fixUp};
// Attribute pictures share the main pictures' extension and fetch rules, but are named by
// attribute name instead of number.
constexpr PictureRule kAttributeImages{"属性图"_cp936, &ItemTask::attributeImageUrls, Naming::attributeName,
                                       ExtensionRule::jpgInAnyCase, FetchRule::fixUp};
// Detail pictures differ from the main pictures in both rules: jpgOrGifExactly, and fetched as
// listed.
constexpr PictureRule kDetailImages{kDetailImagesFolder, &ItemTask::detailImageUrls, Naming::number,
                                    ExtensionRule::jpgOrGifExactly, FetchRule::asListed};

}  // namespace ganvor
