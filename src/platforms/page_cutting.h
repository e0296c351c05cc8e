// What the analysers share: the first step with the item page, and collecting
// pieces while the window keeps answering.
#pragma once

#include <optional>
#include <string_view>

#include "pipeline/item_pipeline.h"
#include "text/text.h"

namespace ganvor {

// collectBetween that lets the window process its pending events between
// pieces, so it paints and meets a second click with the busy message.
int collectResponsively(ItemPipeline& pipeline, std::string_view text, std::string_view startMarker,
                        std::string_view endMarker, TextList& list);

// The first step of every analysis: the record cleared down to the item's
// identifier, then the item page as it arrived, whole and with a success
// status after any redirect. When it did not arrive so, the row says so,
// nothing is written, the busy state ends, and nothing comes back.
std::optional<Bytes> startAnalysis(ItemPipeline& pipeline, const Text& itemAddress);

// The preview of the item: the fetched bytes, or nothing when there is no address.
void showPreviewOf(ItemPipeline& pipeline, std::string_view address);

}  // namespace ganvor
