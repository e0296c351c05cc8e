#include "platforms/page_cutting.h"

#include "text/extraction.h"
#include "web/fetch.h"

namespace ganvor {

int collectResponsively(ItemPipeline& pipeline, std::string_view text, std::string_view startMarker,
                        std::string_view endMarker, TextList& list) {
  CollectOptions options;
  options.betweenPieces = [&pipeline] { pipeline.window().processPendingEvents(); };
  return collectBetween(text, startMarker, endMarker, list, options);
}

void showPreviewOf(ItemPipeline& pipeline, std::string_view address) {
  pipeline.window().showPreview(address.empty() ? Bytes() : fetchBytes(address));
}

}  // namespace ganvor
