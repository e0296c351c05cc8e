// Reading a page's data block of many keys, against nlohmann's plain parse
// (keys sorted, no page order) of the same block: 10,000 to a million keys
// in one object. The lines at the end give each size's time as a multiple
// of the plain parse's, which stays flat while both grow as n log n.
#include <benchmark/benchmark.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "pipeline/page_data.h"
#include "ratio_reporter.h"

namespace {

using namespace ganvor;

constexpr DataBlock kState{.script = "window.__STATE__", .value = "var b = "};

const std::string& blockOf(std::size_t keys) {
  static std::map<std::size_t, std::string> blocks;
  std::string& block = blocks[keys];
  if (block.empty()) {
    block = R"({"res": {"skus": {)";
    for (std::size_t k = 0; k < keys; ++k) {
      block += (k > 0 ? ",\"k" : "\"k") + std::to_string(k) + "\": \"v" + std::to_string(k) + "\"";
    }
    block += R"(}, "item": {"title": "t"}}})";
  }
  return block;
}

std::string pageOf(std::size_t keys) {
  return "<html><script>var b = " + blockOf(keys) + ";\nwindow.__STATE__ = b;</script></html>";
}

void BM_pageData(benchmark::State& state) {
  const std::string page = pageOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    PageData data(page);
    benchmark::DoNotOptimize(data.values({.block = &kState, .path = "res/item/title"}));
  }
}

void BM_plainParse(benchmark::State& state) {
  const std::string& block = blockOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(block));
}

#define KEY_COUNTS RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_pageData)->KEY_COUNTS;
BENCHMARK(BM_plainParse)->KEY_COUNTS;

}  // namespace

int main(int argc, char** argv) {
  std::vector<ganvor::bench::Ratio> ratios;
  for (int keys = 10000; keys <= 1000000; keys *= 10) {
    std::string suffix = "/" + std::to_string(keys);
    ratios.push_back(
        {"page data of " + std::to_string(keys) + " keys", "BM_pageData" + suffix, "BM_plainParse" + suffix});
  }
  return ganvor::bench::runWithRatios(argc, argv, std::move(ratios));
}
