// From a pasted item link to the item's identifier, canonical address and
// platform, by the platform table.
#pragma once

#include <string_view>

#include "pipeline/platform.h"

namespace ganvor {

// Tries every platform that claims the link, in table order; a later one
// overwrites what an earlier one formed. A link whose platform finds no
// identifier gets no address.
ItemLink recognizeItemLink(const PlatformTable& platforms, std::string_view link);

// The platform whose analyser a link goes to: the first that claims it, or
// null when none does.
const Platform* platformOf(const PlatformTable& platforms, std::string_view link);

}  // namespace ganvor
