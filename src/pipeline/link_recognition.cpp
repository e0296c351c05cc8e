#include "pipeline/link_recognition.h"

#include "ganvor/endpoints.h"

namespace ganvor {
namespace {

using namespace endpoints;

bool contains(std::string_view link, std::string_view part) { return findText(link, part) != -1; }

// The identifier between the markers; when the cut gives nothing, everything
// after the first "id=" of the link. Empty when the link holds no "id=".
Text identifierWithFallback(std::string_view link, std::string_view startMarker) {
  Text id = textBetween(link, startMarker, "&");
  if (!id.empty()) return id;
  int p = findText(link, "id=");
  return p == -1 ? Text() : rightText(link, textLength(link) - p - 2);
}

// The identifier with the address made of the prefix and it; a block that
// found its platform but no identifier gives no address, so nothing is fetched.
ItemLink withAddress(const Text& itemId, std::initializer_list<std::string_view> prefix) {
  if (itemId.empty()) return {};
  Text address = joinText(prefix);
  return {itemId, address.append(itemId)};
}

bool isTmallFamily(std::string_view link) { return contains(link, tmallItemHost) || contains(link, tmallHkItemHost); }

ItemLink tmallFamilyLink(std::string_view link) {
  Text id = identifierWithFallback(link, "id=");
  ItemLink found{id, Text()};
  if (contains(link, tmallSupermarketItemHost))
    found = withAddress(id, {"https://", tmallSupermarketItemHost, "/item.htm?id="});
  if (contains(link, tmallHkItemHost)) found = withAddress(id, {"https://", tmallHkItemHost, "/hk/item.htm?id="});
  if (contains(link, joinText({"//", tmallItemHost})))
    found = withAddress(id, {"https://", tmallItemHost, "/item.htm?id="});
  return found;
}

}  // namespace

ItemLink recognizeItemLink(std::string_view link) {
  ItemLink found;
  if (isTmallFamily(link)) found = tmallFamilyLink(link);
  if (contains(link, taobaoItemHost)) {
    found = withAddress(identifierWithFallback(link, "&id="), {"https://", taobaoItemHost, "/item.htm?id="});
  }
  if (contains(link, alibabaOfferHost)) {
    found = withAddress(textBetween(link, "offer/", ".htm"), {"https://", alibabaMobileOfferHost, "/offer/"});
    if (!found.address.empty()) found.address.append(".html");
  }
  if (contains(link, pinduoduoMobileHost)) {
    found =
        withAddress(identifierWithFallback(link, "_id="), {"http://", pinduoduoMobileHost, "/goods.html?goods_id="});
  }
  return found;
}

std::optional<PlatformFamily> platformFamilyOf(std::string_view link) {
  if (isTmallFamily(link)) return PlatformFamily::tmall;
  if (contains(link, taobaoItemHost)) return PlatformFamily::taobao;
  if (contains(link, alibabaOfferHost)) return PlatformFamily::alibaba;
  if (contains(link, pinduoduoMobileHost)) return PlatformFamily::pinduoduo;
  return std::nullopt;
}

}  // namespace ganvor
