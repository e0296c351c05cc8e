// Cutting a code page 936 page with the text primitives, against memmem on
// the same bytes; and bringing a UTF-8 page into code page 936, malformed
// against well-formed. Each primitive runs at 0.5, 1, 2 and 4 MB; the lines at the
// end give each one's time as a multiple of memmem's at the same size.
#include <benchmark/benchmark.h>
#include <string.h>  // memmem

#include <map>
#include <string>
#include <string_view>

#include "ratio_reporter.h"
#include "text/conversion.h"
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

// A UTF-8 page as 1688 and Pinduoduo serve them, and pages of the same size
// that a hostile or broken server could send instead: nothing but bytes that
// are not UTF-8, and such bytes strewn between well-formed text.
const std::string& utf8PageOf(std::size_t size) {
  static std::map<std::size_t, std::string> pages;
  std::string& page = pages[size];
  if (page.empty()) {
    const std::string chunk =
        "<div class=\"item\"><span>\xE7\xBA\xAF\xE6\xA3\x89\xE7\x9F\xAD\xE8\xA2\x96\xE8\xA1\xAC\xE8\xA1"
        "\xAB</span></div>\n";
    while (page.size() + chunk.size() <= size) page += chunk;
    page.resize(size, ' ');
  }
  return page;
}

const std::string& malformedPageOf(std::size_t size) {
  static std::map<std::size_t, std::string> pages;
  std::string& page = pages[size];
  if (page.empty()) page.assign(size, '\xFF');
  return page;
}

const std::string& strewnPageOf(std::size_t size) {
  static std::map<std::size_t, std::string> pages;
  std::string& page = pages[size];
  if (page.empty()) {
    page = utf8PageOf(size);
    for (std::size_t i = 0; i < page.size(); i += 7) page[i] = '\xFF';
  }
  return page;
}

template <const std::string& (*pageOfSize)(std::size_t)>
void BM_utf8ToLocal(benchmark::State& state) {
  const std::string& page = pageOfSize(sizeOf(state));
  for (auto _ : state) benchmark::DoNotOptimize(utf8ToLocal(page));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

#define PAGE_SIZES RangeMultiplier(2)->Range(512, 4096)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_memmem)->PAGE_SIZES;
BENCHMARK(BM_findText)->PAGE_SIZES;
BENCHMARK(BM_textBetween)->PAGE_SIZES;
BENCHMARK(BM_memmemPairs)->PAGE_SIZES;
BENCHMARK(BM_collectBetween)->PAGE_SIZES;
#define UTF8_PAGE_SIZES RangeMultiplier(4)->Range(1024, 16384)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_utf8ToLocal<utf8PageOf>)->Name("BM_utf8ToLocal_wellFormed")->UTF8_PAGE_SIZES;
BENCHMARK(BM_utf8ToLocal<malformedPageOf>)->Name("BM_utf8ToLocal_malformed")->UTF8_PAGE_SIZES;
BENCHMARK(BM_utf8ToLocal<strewnPageOf>)->Name("BM_utf8ToLocal_strewn")->UTF8_PAGE_SIZES;

}  // namespace

int main(int argc, char** argv) {
  std::vector<ganvor::bench::Ratio> ratios;
  for (int size = 512; size <= 4096; size *= 2) {
    std::string suffix = "/" + std::to_string(size);
    std::string page = " on a " + std::to_string(size) + " KB page";
    ratios.push_back({"findText" + page, "BM_findText" + suffix, "BM_memmem" + suffix});
    ratios.push_back({"textBetween" + page, "BM_textBetween" + suffix, "BM_memmem" + suffix});
    ratios.push_back({"collectBetween" + page, "BM_collectBetween" + suffix, "BM_memmemPairs" + suffix});
    ratios.push_back(
        {"malformed UTF-8" + page, "BM_utf8ToLocal_malformed" + suffix, "BM_utf8ToLocal_wellFormed" + suffix});
    ratios.push_back(
        {"strewn bad bytes" + page, "BM_utf8ToLocal_strewn" + suffix, "BM_utf8ToLocal_wellFormed" + suffix});
  }
  return ganvor::bench::runWithRatios(argc, argv, std::move(ratios));
}
