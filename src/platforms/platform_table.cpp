/*
 * Builds the four platform descriptors once, in recognition order, and returns them on every call.
 */
#include "platforms/platform_table.h"

namespace ganvor {

const PlatformTable& platformTable() {
  static const PlatformTable table{
      tmallPlatform(),
      taobaoPlatform(),
      alibabaPlatform(),
      pinduoduoPlatform(),
  };
  return table;
}

}  // namespace ganvor
