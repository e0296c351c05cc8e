// The shop platforms the program knows, one file each, and the one table the
// "解析下载" button reads. A platform is a descriptor built by its own file
// and one row in the table.
#pragma once

#include "pipeline/platform.h"

namespace ganvor {

Platform tmallPlatform();  // with the Tmall Supermarket and Tmall Hong Kong shops
Platform taobaoPlatform();
Platform alibabaPlatform();  // 1688
Platform pinduoduoPlatform();

// In recognition order: a link claimed by several goes to the first, and
// the last forms its address.
const PlatformTable& platformTable();

}  // namespace ganvor
