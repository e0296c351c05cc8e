/*
 * Lists the four platform analysers for the button's dispatch table.
 */
#include "platforms/platforms.h"

namespace ganvor {

ItemAnalysers platformAnalysers() {
  return {analyzeTmallItem, analyzeTaobaoItem, analyzeAlibabaOffer, analyzePinduoduoGoods};
}

}  // namespace ganvor
