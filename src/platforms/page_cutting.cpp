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

std::optional<Bytes> startAnalysis(ItemPipeline& pipeline, const Text& itemAddress) {
  pipeline.task().clearAllButItemId();
  FetchResponse response = fetchResponse(itemAddress);
  if (response.succeeded()) return std::move(response.body);
  pipeline.endWithoutPage(itemAddress, response.failure);
  return std::nullopt;
}

void showPreviewOf(ItemPipeline& pipeline, std::string_view address) {
  pipeline.window().showPreview(address.empty() ? Bytes() : fetchResponse(address, {kMaxPictureBytes}).body);
}

}  // namespace ganvor
