// The lines of ganvor-cli --json: one JSON object per link, on one line, in
// UTF-8, with the same keys whatever became of the link:
//
//   link        as given
//   identifier  the item's identifier, or null for a refused link
//   verdict     "item", "login", "verification", "gone", "not-fetched" or "refused"
//   folder      the item folder, or null when nothing was planned
//   categories  for "main", "sku", "detail" and "text": {"planned": N, "failed": N}
//   failed      the files not written: {"file", "address", "reason"}; the file
//               is its place in the item folder ("主图/2.jpg"), null for the page
//   message     why the link was refused, or null
#pragma once

#include <string>
#include <string_view>

#include "pipeline/item_pipeline.h"

namespace ganvor {

// The item of the pipeline's row, for the link it came from.
std::string itemReport(std::string_view link, const ItemPipeline& pipeline, int row);

// A link the pipeline refused with the message (code page 936).
std::string refusalReport(std::string_view link, std::string_view message);

}  // namespace ganvor
