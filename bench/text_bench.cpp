// Cutting a code page 936 page with the text primitives, against memmem on
// the same bytes. Each primitive runs at 0.5, 1, 2 and 4 MB; the table at the
// end gives each one's time as a multiple of memmem's at the same size.
#include <benchmark/benchmark.h>
#include <string.h>  // memmem
#include <unistd.h>  // isatty

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "text/cp936_literal.h"
#include "text/extraction.h"
#include "text/text.h"

namespace {

using namespace ganvor;
using namespace ganvor::literals;

constexpr std::string_view kRareMarker = "TShop.Setup(";
constexpr std::string_view kImageStart = "<img src=\"";
constexpr std::string_view kImageEnd = "\"";

// An item page: markup, addresses and Chinese description text, with a rare
// marker at the very end, so that a search for it reads every byte.
const std::string& pageOf(std::size_t size) {
  static std::map<std::size_t, std::string> pages;
  std::string& page = pages[size];
  if (page.empty()) {
    std::string chunk = joinText({R"(<div class="item"><img src="//img.alicdn.com/imgextra/i1/2200/O1CN01ab.jpg" />)",
                                  "<span>纯棉短袖衬衫，夏季新款，男士商务休闲</span></div>\n"_cp936});
    while (page.size() + chunk.size() < size) page += chunk;
    page += kRareMarker;
    page += R"({"x":1})";
  }
  return page;
}

std::size_t sizeOf(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)) * 1024; }

const char* memmemIn(std::string_view text, std::size_t from, std::string_view sub) {
  return static_cast<const char*>(memmem(text.data() + from, text.size() - from, sub.data(), sub.size()));
}

void BM_memmem(benchmark::State& state) {
  const std::string& page = pageOf(sizeOf(state));
  for (auto _ : state) benchmark::DoNotOptimize(memmemIn(page, 0, kRareMarker));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void BM_findText(benchmark::State& state) {
  const std::string& page = pageOf(sizeOf(state));
  for (auto _ : state) benchmark::DoNotOptimize(findText(page, kRareMarker));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void BM_textBetween(benchmark::State& state) {
  const std::string& page = pageOf(sizeOf(state));
  for (auto _ : state) benchmark::DoNotOptimize(textBetween(page, kRareMarker, ")"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

// The baseline for collectBetween: the same marker pairs found with memmem,
// without cutting or keeping the pieces.
void BM_memmemPairs(benchmark::State& state) {
  const std::string& page = pageOf(sizeOf(state));
  for (auto _ : state) {
    std::size_t pairs = 0;
    for (std::size_t from = 0;;) {
      const char* start = memmemIn(page, from, kImageStart);
      if (start == nullptr) break;
      std::size_t afterStart = static_cast<std::size_t>(start - page.data()) + kImageStart.size();
      const char* end = memmemIn(page, afterStart, kImageEnd);
      if (end == nullptr) break;
      from = static_cast<std::size_t>(end - page.data());
      ++pairs;
    }
    benchmark::DoNotOptimize(pairs);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void BM_collectBetween(benchmark::State& state) {
  const std::string& page = pageOf(sizeOf(state));
  TextList list;
  for (auto _ : state) benchmark::DoNotOptimize(collectBetween(page, kImageStart, kImageEnd, list));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

#define PAGE_SIZES RangeMultiplier(2)->Range(512, 4096)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_memmem)->PAGE_SIZES;
BENCHMARK(BM_findText)->PAGE_SIZES;
BENCHMARK(BM_textBetween)->PAGE_SIZES;
BENCHMARK(BM_memmemPairs)->PAGE_SIZES;
BENCHMARK(BM_collectBetween)->PAGE_SIZES;

// Prints the usual table, then each primitive's time over its baseline's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-14s %8s %10s %10s %14s\n", "size (KB)", "findText", "textBetween", "collect", "collect (us)");
    for (int size = 512; size <= 4096; size *= 2) {
      auto time = [&](const char* name) { return times_[std::string(name) + "/" + std::to_string(size)]; };
      std::printf("%-14d %7.2fx %9.2fx %9.2fx %14.0f\n", size, time("BM_findText") / time("BM_memmem"),
                  time("BM_textBetween") / time("BM_memmem"), time("BM_collectBetween") / time("BM_memmemPairs"),
                  time("BM_collectBetween"));
    }
    std::printf("(each a multiple of memmem's time on the same bytes)\n");
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
