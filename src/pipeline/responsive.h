// Waiting for a fetch on the user-interface thread while the window keeps
// answering.
#pragma once

#include <chrono>
#include <future>
#include <system_error>
#include <type_traits>

#include "pipeline/item_pipeline.h"

namespace ganvor {

// How often the window answers while a fetch is under way.
inline constexpr std::chrono::milliseconds kEventInterval{10};

// Waits for the result while the window processes its pending events, so
// it paints and meets a second click with the busy message. A deferred
// result is worked out here.
template <typename Result>
Result awaitResponsively(ItemPipeline& pipeline, std::future<Result>& result) {
  while (result.wait_for(kEventInterval) == std::future_status::timeout) pipeline.keepAnswering();
  return result.get();
}

// The result of the fetch, on a thread of its own; without a thread to be
// had, worked out when it is asked for.
template <typename Fetch>
std::future<std::invoke_result_t<Fetch&>> fetchOnItsWay(Fetch fetch) {
  try {
    return std::async(std::launch::async, std::move(fetch));
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::move(fetch));
  }
}

// Runs the fetch on a thread of its own while the window answers; returns
// what the fetch gives.
template <typename Fetch>
std::invoke_result_t<Fetch&> fetchResponsively(ItemPipeline& pipeline, Fetch fetch) {
  auto result = fetchOnItsWay(std::move(fetch));
  return awaitResponsively(pipeline, result);
}

}  // namespace ganvor
