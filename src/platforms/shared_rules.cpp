#include "platforms/shared_rules.h"

#include "text/cp936_literal.h"

namespace ganvor {

using namespace literals;

bool linkHolds(std::string_view link, std::string_view part) { return findText(link, part) != -1; }

Text identifierWithFallback(std::string_view link, std::string_view startMarker) {
  Text id = textBetween(link, startMarker, "&");
  if (!id.empty()) return id;
  int p = findText(link, "id=");
  return p == -1 ? Text() : rightText(link, textLength(link) - p - 2);
}

ItemLink withAddress(const Text& itemId, std::initializer_list<std::string_view> prefix) {
  if (itemId.empty()) return {};
  Text address = joinText(prefix);
  return {itemId, address.append(itemId)};
}

PageSigns alibabaGroupSigns(std::vector<std::string_view> goneInPage) {
  return {.login = {.inAddress = {"login.taobao.com", "login.tmall.com", "login.1688.com"},
                    .inPage = {"id=\"fm-login-id\""}},
          .verification = {.inAddress = {"/_____tmd_____/"}, .inPage = {"id=\"nc_1_n1z\""}},
          .gone = {.inAddress = {"/noitem.htm"}, .inPage = std::move(goneInPage)}};
}

constexpr std::string_view kMainImagesFolder = "主图"_cp936;
constexpr std::string_view kDetailImagesFolder = "详情图"_cp936;

constexpr PictureRule kMainImages{kMainImagesFolder, &ItemTask::mainImageUrls, Naming::number,
                                  ExtensionRule::jpgInAnyCase, FetchRule::fixUp};
constexpr PictureRule kAttributeImages{"属性图"_cp936, &ItemTask::attributeImageUrls, Naming::attributeName,
                                       ExtensionRule::jpgInAnyCase, FetchRule::fixUp};
constexpr PictureRule kDetailImages{kDetailImagesFolder, &ItemTask::detailImageUrls, Naming::number,
                                    ExtensionRule::jpgOrGifExactly, FetchRule::asListed};

}  // namespace ganvor
