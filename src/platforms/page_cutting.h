// What the analysers share: the first step with the item page, and collecting
// pieces while the window keeps answering.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>

#include "pipeline/item_pipeline.h"
#include "text/text.h"

namespace ganvor {

// How often the window answers while a fetch is under way.
inline constexpr std::chrono::milliseconds kEventInterval{10};

// Waits for the result while the window processes its pending events, so
// it paints and meets a second click with the busy message.
template <typename Result>
Result awaitResponsively(ItemPipeline& pipeline, std::future<Result>& result) {
  while (result.wait_for(kEventInterval) != std::future_status::ready) pipeline.window().processPendingEvents();
  return result.get();
}

// Runs the fetch on a thread of its own while the window answers; returns
// what the fetch gives. Without a thread to be had, the fetch runs here.
template <typename Fetch>
std::invoke_result_t<Fetch&> fetchResponsively(ItemPipeline& pipeline, Fetch fetch) {
  std::packaged_task<std::invoke_result_t<Fetch&>()> task(std::ref(fetch));
  auto result = task.get_future();
  std::thread fetching;
  try {
    fetching = std::thread(std::ref(task));
  } catch (const std::system_error&) {
    task();
  }
  auto fetched = awaitResponsively(pipeline, result);
  if (fetching.joinable()) fetching.join();
  return fetched;
}

// collectBetween that lets the window process its pending events between
// pieces, so it paints and meets a second click with the busy message.
int collectResponsively(ItemPipeline& pipeline, std::string_view text, std::string_view startMarker,
                        std::string_view endMarker, TextList& list);

// The first step of every analysis: the record cleared down to the item's
// identifier, then the item page as it arrived, whole and with a success
// status after any redirect. When it did not arrive so, the row says so,
// nothing is written, the busy state ends, and nothing comes back.
std::optional<Bytes> startAnalysis(ItemPipeline& pipeline, const Text& itemAddress);

// The body at the address as a text, fetched while the window keeps answering.
Text fetchTextResponsively(ItemPipeline& pipeline, const Text& address);

// The preview of the item: the fetched bytes, or nothing when there is no
// address. A picture, so it comes through the connection pool, and the
// item's pictures find its connection open.
void showPreviewOf(ItemPipeline& pipeline, std::string_view address);

}  // namespace ganvor
