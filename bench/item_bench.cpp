// One large 1688 offer from the sample shop (40 main pictures, 40 variant
// pictures and 200 description pictures of about 100 KB), downloaded by
// ganvor-cli, against the curl command-line tool fetching the same addresses
// after the same pages. Over HTTP/1.1 every picture lives on one host, whose
// six connections ganvor-cli's pool shares among the categories, so curl
// fetches them with --parallel --parallel-max 6: on plain loopback, and at a
// round trip of 50 ms, where ganvor-cli also runs limited to one new
// connection per picture and one picture per category at a time, as it
// fetched before the pool. Over HTTP/2, with the pictures on nghttpd, curl
// keeps 100 at a time on one connection, as a browser does: on loopback and
// at 50 ms, where the bound that the round trips and the bytes set is
// measured too. Then every sample item in one run, on loopback and at
// 50 ms. Wall time and peak memory, in one run. Then the peak memory
// of ganvor-cli while three hostile pictures arrive at once, and while three
// categories fetch hostile pictures ahead of a slow one.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "ganvor/endpoints.h"
#include "ratio_reporter.h"
#include "sample_shop.h"
#include "support/delaying_relay.h"
#include "support/http2_server.h"
#include "support/test_authority.h"
#include "web/connection_pool.h"

extern char** environ;

namespace {

using namespace ganvor;
namespace fs = std::filesystem;

const fs::path& outputFolder() {
  static const fs::path folder = fs::temp_directory_path() / ("ganvor-item-bench-" + std::to_string(getpid()));
  return folder;
}

// The shops on plain loopback and at a distance, both started before the first benchmark.
sample::SampleShop& nearShop() { return sample::sharedSampleShop(); }
constexpr std::chrono::milliseconds kDistance{50};  // the round trip
sample::SampleShop& distantShop() {
  static sample::SampleShop shop(testing::NetworkConditions{kDistance, 0});
  return shop;
}

// Where the program and curl find the hosts, and the authority that vouches for them.
struct Route {
  std::vector<std::string> connectTo;
  std::string authorityFile;
};

Route routeTo(const sample::SampleShop& shop) {
  WebSettings settings = shop.webSettings();
  return {settings.connectTo, settings.certificateAuthorityFile};
}
Route nearRoute() { return routeTo(nearShop()); }
Route distantRoute() { return routeTo(distantShop()); }

std::string contentOf(const fs::path& file) {
  std::string content(fs::file_size(file), '\0');
  std::ifstream(file, std::ios::binary).read(content.data(), static_cast<std::streamsize>(content.size()));
  return content;
}

// The shop's pages, with the large offer's pictures on nghttpd, as the
// platforms' picture hosts serve them: over HTTP/2, straight or through a
// relay at the shop's distance.
testing::TestAuthority& pictureAuthority() {
  static testing::TestAuthority authority;
  return authority;
}

int http2PicturePort() {
  static const fs::path documents = [] {
    fs::path folder = outputFolder() / "h2";
    fs::create_directories(folder / "sample");
    for (const std::vector<std::string>& pictures : sample::largeOffer().pictures) {
      for (const std::string& picture : pictures) {
        std::ofstream(folder / "sample" / picture, std::ios::binary) << nearShop().picture(picture);
      }
    }
    return folder;
  }();
  static testing::Http2Server server(pictureAuthority().issue({"img.alicdn.com"}, "pictures"), documents);
  return server.port();
}

Route withHttp2Pictures(const Route& shop, int picturePort, const std::string& name) {
  const fs::path bothAuthorities = outputFolder() / ("authorities-" + name + ".pem");
  std::ofstream(bothAuthorities) << contentOf(shop.authorityFile) << contentOf(pictureAuthority().certificateFile());
  // The first entry for a host decides.
  Route pictures{{"img.alicdn.com:443:127.0.0.1:" + std::to_string(picturePort)}, bothAuthorities.string()};
  pictures.connectTo.insert(pictures.connectTo.end(), shop.connectTo.begin(), shop.connectTo.end());
  return pictures;
}

Route nearHttp2Route() {
  static const Route route = withHttp2Pictures(nearRoute(), http2PicturePort(), "near");
  return route;
}

Route distantHttp2Route() {
  static testing::DelayingRelay relay(http2PicturePort(), {kDistance, 0});
  static const Route route = withHttp2Pictures(distantRoute(), relay.port(), "distant");
  return route;
}

std::vector<std::string> routingArguments(const Route& route) {
  std::vector<std::string> arguments;
  for (const std::string& entry : route.connectTo) arguments.insert(arguments.end(), {"--connect-to", entry});
  arguments.insert(arguments.end(), {"--cacert", route.authorityFile});
  return arguments;
}

// No run of the large offer takes a tenth of this, even at 50 ms; one that
// does has hung, and says so instead of holding the benchmark forever.
constexpr std::chrono::seconds kLongestRun{120};

// A command run to its end: its peak resident size in KiB, or why it failed.
struct Run {
  long peakKiB = -1;
  std::string failure;
};

// Runs the command to its end under GNU time, in a process group of its
// own, which is ended when the run takes longer than kLongestRun. Its own
// rusage would not do: a child of this process starts out sharing the
// shops' pictures, and the kernel keeps that peak across exec.
Run timedRun(const std::vector<std::string>& command, int expectedStatus = 0) {
  const fs::path peakFile = outputFolder() / "peak";
  const fs::path errorFile = outputFolder() / "stderr";
  std::vector<std::string> arguments{"/usr/bin/time", "-f", "%M", "-o", peakFile.string()};
  arguments.insert(arguments.end(), command.begin(), command.end());
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // curl --parallel draws its progress meter even when told to be silent.
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t ownGroup;
  posix_spawnattr_init(&ownGroup);
  posix_spawnattr_setflags(&ownGroup, POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  int result = posix_spawn(&pid, argv[0], &quiet, &ownGroup, argv.data(), environ);
  posix_spawnattr_destroy(&ownGroup);
  posix_spawn_file_actions_destroy(&quiet);
  if (result != 0) return {-1, command.front() + " did not start"};
  std::future<int> ended = std::async(std::launch::async, [pid] {
    int status = 0;
    return waitpid(pid, &status, 0) == pid ? status : -1;
  });
  bool late = ended.wait_for(kLongestRun) == std::future_status::timeout;
  if (late) kill(-pid, SIGKILL);
  int status = ended.get();
  if (late) return {-1, command.front() + " ran past " + std::to_string(kLongestRun.count()) + " s and was ended"};
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus) {
    return {-1, command.front() + " ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                    ", not " + std::to_string(expectedStatus) + "; what it wrote is in " + errorFile.string()};
  }
  // The peak is the last word: before it time notes a status other than 0.
  std::ifstream report(peakFile);
  std::string word;
  std::string last;
  while (report >> word) last = word;
  return last.empty() ? Run{-1, "no peak was noted"} : Run{std::stol(last), {}};
}

void report(benchmark::State& state, const Run& run) {
  if (!run.failure.empty()) state.SkipWithError(run.failure.c_str());
  state.counters["peak_MiB"] = static_cast<double>(run.peakKiB) / 1024.0;
}

std::vector<std::string> cliCommand(const Route& route, const std::string& link,
                                    const std::vector<std::string>& options = {}) {
  std::vector<std::string> command{GANVOR_CLI, "--dir", outputFolder().string()};
  for (const std::string& argument : routingArguments(route)) command.push_back(argument);
  command.insert(command.end(), options.begin(), options.end());
  command.push_back(link);
  return command;
}

void ganvorCli(benchmark::State& state, Route (*route)(), const std::vector<std::string>& options) {
  Run run;
  for (auto _ : state) run = timedRun(cliCommand(route(), sample::largeOffer().link, options));
  report(state, run);
}

// Every sample item of the shop, one of each platform, in one run: the
// next item's page and description come while an item's pictures download.
void sampleItems(benchmark::State& state, Route (*route)()) {
  std::vector<std::string> command{GANVOR_CLI, "--dir", outputFolder().string()};
  for (const std::string& argument : routingArguments(route())) command.push_back(argument);
  for (const sample::SampleLink& link : sample::sampleLinks()) command.push_back(link.link);
  Run run;
  for (auto _ : state) run = timedRun(command);
  report(state, run);
}

// An offer whose main, variant and description picture are each a gigabyte,
// two with the length announced and one without, all three fetched at once:
// each is cut at the picture limit and counted as failed (exit status 1).
void hostilePictures(benchmark::State& state) {
  Run run;
  for (auto _ : state) run = timedRun(cliCommand(nearRoute(), "https://detail.1688.com/offer/3998.html"), 1);
  report(state, run);
}

// An offer of three categories whose first picture is slow to come and whose
// eleven others are a gigabyte each, announced: every category fetches ahead
// while its first picture keeps it waiting, and the bodies fetched ahead
// share one budget.
void hostileCategories(benchmark::State& state) {
  Run run;
  for (auto _ : state) run = timedRun(cliCommand(nearRoute(), "https://detail.1688.com/offer/3997.html"), 1);
  report(state, run);
}

// What ganvor-cli fetches before the pictures, one connection each: the
// notice page, then the offer page over https and its description over
// http, as the 1688 analyser addresses them.
std::vector<std::string> pageAddresses() {
  const std::vector<std::string> pages = sample::largeOffer().pages;
  return {std::string(endpoints::noticePageAddress), "https://" + pages.at(0), "http://" + pages.at(1)};
}

// curl fetching the same addresses: the pages one after the other, as over
// HTTP/1.0, then the pictures as many at a time as given: over HTTP/1.1 as
// many as the pool has connections to a host, over HTTP/2 as many as a
// browser puts on one connection.
void curlParallel(benchmark::State& state, Route (*route)(), int atOnce) {
  const fs::path folder = outputFolder() / "curl";
  std::vector<std::string> command{"curl", "-s", "-f", "--output-dir", folder.string()};
  for (const std::string& argument : routingArguments(route())) command.push_back(argument);
  std::vector<std::string> pagesCommand = command;
  pagesCommand.push_back("--http1.0");
  for (const std::string& address : pageAddresses()) pagesCommand.insert(pagesCommand.end(), {"-o", "page", address});
  std::vector<std::string> picturesCommand = command;
  picturesCommand.insert(picturesCommand.end(), {"--http2", "--parallel", "--parallel-max", std::to_string(atOnce)});
  int number = 0;
  for (const std::vector<std::string>& pictures : sample::largeOffer().pictures) {
    for (const std::string& picture : pictures) {
      picturesCommand.insert(picturesCommand.end(),
                             {"-o", std::to_string(++number) + ".jpg", "https:" + sample::pictureAddress(picture)});
    }
  }
  fs::create_directories(folder);
  Run run;
  for (auto _ : state) {
    Run pages = timedRun(pagesCommand);
    Run pictures = timedRun(picturesCommand);
    run = !pages.failure.empty()      ? pages
          : !pictures.failure.empty() ? pictures
                                      : Run{std::max(pages.peakKiB, pictures.peakKiB), {}};
  }
  report(state, run);
}

// The round trips that no program can overlap at the distance: the notice
// page over http (the connection's handshake, the request), the offer page
// over https (the handshake, TLS 1.3's, the request), then, side by side
// with the description over http (two, and one more for its pictures), the
// pictures over a new HTTP/2 connection (three again) and the second half of
// each: libcurl 8.14.1 opens a stream with a window of 64 KB and widens it
// when the answer begins, so a picture of about 100 KB takes one more.
constexpr int kRoundTripsInTurn = 2 + 3 + 3 + 1;

// What the distance and the bytes allow: the same offer's time at no
// distance over HTTP/2, which moves every byte and does every step but the
// waits, and the round trips in turn at the distance.
void bound(benchmark::State& state) {
  Run run;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    run = timedRun(cliCommand(nearHttp2Route(), sample::largeOffer().link));
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start + kRoundTripsInTurn * kDistance;
    state.SetIterationTime(took.count());
  }
  report(state, run);
}

// Both draw on pictures the shops have already made and nghttpd already
// has, so neither pays for making them.
void warmUp() {
  nearHttp2Route();
  distantHttp2Route();
  for (const std::vector<std::string>& pictures : sample::largeOffer().pictures) {
    for (const std::string& picture : pictures) {
      nearShop().picture(picture);
      distantShop().picture(picture);
    }
  }
}

// Wall time in milliseconds, over as many runs as given.
void measure(benchmark::internal::Benchmark* benchmark, int runs) {
  benchmark->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(runs);
}

void registerBenchmarks() {
  const std::vector<std::string> usual;
  const std::vector<std::string> oneConnectionPerCategory = {"--pictures-ahead", "1", "--fresh-connections"};
  const int asThePool = kConnectionsPerHost;
  const int asABrowser = 100;
  measure(benchmark::RegisterBenchmark("item/ganvor-cli", ganvorCli, nearRoute, usual), 5);
  measure(benchmark::RegisterBenchmark("item/curl", curlParallel, nearRoute, asThePool), 5);
  measure(benchmark::RegisterBenchmark("item/50ms/ganvor-cli", ganvorCli, distantRoute, usual), 5);
  measure(benchmark::RegisterBenchmark("item/50ms/curl", curlParallel, distantRoute, asThePool), 5);
  measure(benchmark::RegisterBenchmark("item/50ms/ganvor-cli-one-connection-per-category", ganvorCli, distantRoute,
                                       oneConnectionPerCategory),
          1);
  measure(benchmark::RegisterBenchmark("item/http2/ganvor-cli", ganvorCli, nearHttp2Route, usual), 5);
  measure(benchmark::RegisterBenchmark("item/http2/curl", curlParallel, nearHttp2Route, asABrowser), 5);
  measure(benchmark::RegisterBenchmark("item/50ms-http2/ganvor-cli", ganvorCli, distantHttp2Route, usual), 5);
  measure(benchmark::RegisterBenchmark("item/50ms-http2/curl", curlParallel, distantHttp2Route, asABrowser), 5);
  benchmark::RegisterBenchmark("item/50ms-http2/bound", bound)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  measure(benchmark::RegisterBenchmark("list/sample-items", sampleItems, nearRoute), 5);
  measure(benchmark::RegisterBenchmark("list/50ms/sample-items", sampleItems, distantRoute), 5);
  measure(benchmark::RegisterBenchmark("item/three-hostile-pictures", hostilePictures), 3);
  measure(benchmark::RegisterBenchmark("item/three-hostile-categories", hostileCategories), 3);
}

}  // namespace

int main(int argc, char** argv) {
  fs::create_directories(outputFolder());
  warmUp();
  registerBenchmarks();
  // Both sides run on the libcurl the process finds: the curl tool found
  // first on the path is meant to be of the same.
  benchmark::AddCustomContext("libcurl", curl_version_info(CURLVERSION_NOW)->version);
  int result = bench::runWithRatios(
      argc, argv,
      {{"ganvor-cli against curl", "item/ganvor-cli/iterations:5/real_time", "item/curl/iterations:5/real_time"},
       {"at 50 ms", "item/50ms/ganvor-cli/iterations:5/real_time", "item/50ms/curl/iterations:5/real_time"},
       {"one connection per category against the pool, at 50 ms",
        "item/50ms/ganvor-cli-one-connection-per-category/iterations:1/real_time",
        "item/50ms/ganvor-cli/iterations:5/real_time"},
       {"pictures over HTTP/2", "item/http2/ganvor-cli/iterations:5/real_time",
        "item/http2/curl/iterations:5/real_time"},
       {"at 50 ms, pictures over HTTP/2", "item/50ms-http2/ganvor-cli/iterations:5/real_time",
        "item/50ms-http2/curl/iterations:5/real_time"},
       {"the HTTP/1.1 pool against HTTP/2, at 50 ms", "item/50ms/ganvor-cli/iterations:5/real_time",
        "item/50ms-http2/ganvor-cli/iterations:5/real_time"},
       {"HTTP/2 at 50 ms against the bound", "item/50ms-http2/ganvor-cli/iterations:5/real_time",
        "item/50ms-http2/bound/iterations:5/manual_time"}});
  fs::remove_all(outputFolder());
  return result;
}
