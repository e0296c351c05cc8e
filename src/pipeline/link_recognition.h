// From a pasted item link to the item's identifier and canonical address.
#pragma once

#include <optional>
#include <string_view>

#include "text/text.h"

namespace ganvor {

struct ItemLink {
  Text itemId;
  Text address;  // empty: no item address could be built from the link
};

// Tries the platform blocks in order (Tmall family, Taobao, 1688, Pinduoduo);
// a later block that holds overwrites what an earlier one cut. A link whose
// block finds no identifier marker ("id=", or "offer/" ... ".htm") gets no
// address.
ItemLink recognizeItemLink(std::string_view link);

// The platform whose analyser a link goes to: the first of these whose test
// holds. Tmall takes its Supermarket and Hong Kong shops along.
enum class PlatformFamily { tmall, taobao, alibaba, pinduoduo };
std::optional<PlatformFamily> platformFamilyOf(std::string_view link);

}  // namespace ganvor
