// The analysers of the shop platforms: each fetches an item page, cuts the
// record out of it with the platform's fixed markers and patterns, adds the
// row, shows the preview and starts the downloads.
#pragma once

#include "pipeline/item_pipeline.h"
#include "text/text.h"

namespace ganvor {

void analyzeTmallItem(ItemPipeline& pipeline, const Text& itemAddress);
void analyzeTaobaoItem(ItemPipeline& pipeline, const Text& itemAddress);
void analyzeAlibabaOffer(ItemPipeline& pipeline, const Text& offerAddress);
void analyzePinduoduoGoods(ItemPipeline& pipeline, const Text& goodsAddress);

// The dispatch table of the "解析下载" button.
ItemAnalysers platformAnalysers();

}  // namespace ganvor
