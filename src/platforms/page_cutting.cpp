#include "platforms/page_cutting.h"

#include "text/extraction.h"
#include "web/connection_pool.h"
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
  FetchResponse response = fetchResponsively(pipeline, [&itemAddress] { return fetchResponse(itemAddress); });
  if (response.succeeded()) return std::move(response.body);
  pipeline.endWithoutPage(itemAddress, response.failure);
  return std::nullopt;
}

Text fetchTextResponsively(ItemPipeline& pipeline, const Text& address) {
  return bytesToText(fetchResponsively(pipeline, [&address] { return fetchBytes(address); }));
}

void showPreviewOf(ItemPipeline& pipeline, std::string_view address) {
  if (address.empty()) {
    pipeline.window().showPreview(Bytes());
    return;
  }
  std::future<FetchResponse> preview = fetchInPool(address, {kMaxPictureBytes});
  pipeline.window().showPreview(awaitResponsively(pipeline, preview).body);
}

}  // namespace ganvor
