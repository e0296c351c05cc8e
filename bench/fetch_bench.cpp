// 200 sequential fetches of a 100 KB body from loopback, over HTTP and over
// HTTPS, against the curl command-line tool making the same 200 requests in
// one run of its own (curl --http1.0, the same routing and authority).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "ratio_reporter.h"
#include "support/test_authority.h"
#include "support/test_server.h"
#include "web/fetch.h"
#include "web/internet.h"

namespace {

using namespace ganvor;

// Each iteration makes this many fetches, and curlCommand lists the same number of addresses, so
// both sides do the same work.
constexpr int kFetches = 200;
constexpr const char* kHost = "shop.test";

// The authority is declared before secure, so it exists when secure's initializer asks it for a
// certificate for shop.test; reordering these members would break that.
struct Servers {
  testing::TestAuthority authority;
  testing::TestServer plain;
  testing::TestServer secure{authority.issue({kHost}, "shop")};
  std::string body = std::string(std::size_t{100} * 1024, 'b');

  Servers() {
    for (testing::TestServer* server : {&plain, &secure}) {
      // The handler reads body through this at request time, so the Servers object must outlive
      // the running servers, which the static in servers() ensures.
      server->routes().Get("/blob", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "image/jpeg");
      });
      server->start();
    }
    WebSettings settings;
    settings.connectTo = {connectTo(plain, 80), connectTo(secure, 443)};
    settings.certificateAuthorityFile = authority.certificateFile();
    // From here on, shop.test:80 reaches the plain server and shop.test:443 the secure one,
    // trusting only the test authority.
    configureWeb(settings);
  }

  static std::string connectTo(const testing::TestServer& server, int port) {
    return std::string(kHost) + ":" + std::to_string(port) + ":127.0.0.1:" + std::to_string(server.port());
  }

  std::string curlCommand(const std::string& scheme) const {
    // -f turns an HTTP error into a non-zero exit, which curlAll reports as a failure.
    std::string command = "curl --http1.0 -s -f --cacert '" + authority.certificateFile().string() + "'" +
                          " --connect-to " + connectTo(plain, 80) + " --connect-to " + connectTo(secure, 443);
    // All addresses go to one curl process, so curl's start-up is paid once per iteration, not
    // once per fetch.
    for (int i = 0; i < kFetches; ++i) command += " -o /dev/null " + scheme + "://" + kHost + "/blob";
    return command;
  }
};

Servers& servers() {
  static Servers instance;
  return instance;
}

void fetchAll(benchmark::State& state, const std::string& scheme) {
  const std::size_t expectedSize = servers().body.size();  // the servers start before the first fetch
  const std::string address = scheme + "://" + kHost + "/blob";
  for (auto _ : state) {
    for (int i = 0; i < kFetches; ++i) {
      if (fetchBytes(address).size() != expectedSize) state.SkipWithError("short body");
    }
  }
}

void curlAll(benchmark::State& state, const std::string& scheme) {
  const std::string command = servers().curlCommand(scheme);
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
}

void BM_fetchBytes_http(benchmark::State& state) { fetchAll(state, "http"); }
void BM_curl_http(benchmark::State& state) { curlAll(state, "http"); }
void BM_fetchBytes_https(benchmark::State& state) { fetchAll(state, "https"); }
void BM_curl_https(benchmark::State& state) { curlAll(state, "https"); }

// Real time is needed because curl's work happens in a child process, whose CPU time this process
// does not count.
BENCHMARK(BM_fetchBytes_http)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_curl_http)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_fetchBytes_https)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_curl_https)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The "/real_time" suffix matches the names UseRealTime gives these benchmarks in the table.
  return ganvor::bench::runWithRatios(
      argc, argv,
      {{"200 fetches over HTTP", "BM_fetchBytes_http/real_time", "BM_curl_http/real_time"},
       {"200 fetches over HTTPS", "BM_fetchBytes_https/real_time", "BM_curl_https/real_time"}});
}
