// What the platforms' link rules and picture rules share.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "pipeline/platform.h"
#include "text/text.h"

namespace ganvor {

bool linkHolds(std::string_view link, std::string_view part);

// The identifier between the marker and the next "&"; when that cut gives
// nothing, everything after the first "id=" of the link. Empty when the link
// holds no "id=".
Text identifierWithFallback(std::string_view link, std::string_view startMarker);

// The identifier with the address made of the prefix and it; a platform that
// found no identifier gives no address, so nothing is fetched.
ItemLink withAddress(const Text& itemId, std::initializer_list<std::string_view> prefix);

// What Taobao, Tmall and 1688 show instead of an item: the group's one
// login, its slider, and the platform's own words for an item that is gone.
PageSigns alibabaGroupSigns(std::vector<std::string_view> goneInPage);

// Every item of a list, whatever it carries before its content.
inline constexpr AlternateCut kEveryListItem{.pattern = "<li(?:\\s[^>]*)?>(.*?)</li>"};

// Taobao's and Tmall's detail application of today, the same on both hosts:
// the script that fills window.__ICE_APP_CONTEXT__ assigns the state first,
// and the item stands in it under loaderData.home.data.res. The alternates
// add its fields after their own, and the description a browser rendered
// into a saved page.
Alternates withDetailAppFields(Alternates own);

// The picture workers most platforms share, and their folders.
extern const std::string_view kMainImagesFolder;    // "主图"
extern const std::string_view kDetailImagesFolder;  // "详情图"
extern const PictureRule kMainImages;
extern const PictureRule kAttributeImages;
extern const PictureRule kDetailImages;

}  // namespace ganvor
