// Waiting for a fetch on the user-interface thread while the window keeps
// answering.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <system_error>
#include <thread>
#include <type_traits>

#include "pipeline/item_pipeline.h"

namespace ganvor {

// How often the window answers while a fetch is under way.
inline constexpr std::chrono::milliseconds kEventInterval{10};

// Waits for the result while the window processes its pending events, so
// it paints and meets a second click with the busy message.
template <typename Result>
Result awaitResponsively(ItemPipeline& pipeline, std::future<Result>& result) {
  while (result.wait_for(kEventInterval) != std::future_status::ready) pipeline.keepAnswering();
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

}  // namespace ganvor
