#include "web/connection_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include "support/http2_server.h"
#endif
#include "support/raw_server.h"
#include "support/test_authority.h"
#include "support/test_server.h"
#include "web/fault_routes.h"
#include "web/internet.h"

namespace ganvor {
namespace {

using testing::TestServer;

Text asText(const Bytes& bytes) { return Text(bytes.begin(), bytes.end()); }

// libcurl names how long a failed connect took, which differs from run to run.
std::string withoutTimings(const std::string& failure) {
  return std::regex_replace(failure, std::regex("after [0-9]+ ms"), "after some ms");
}

// Starts every fetch before it waits for the first answer.
std::vector<FetchResponse> fetchAllAtOnce(const std::vector<std::string>& addresses, const FetchLimits& limits = {}) {
  std::vector<std::future<FetchResponse>> pending;
  for (const std::string& address : addresses) pending.push_back(fetchInPool(address, limits));
  std::vector<FetchResponse> responses;
  for (std::future<FetchResponse>& response : pending) responses.push_back(response.get());
  return responses;
}

std::vector<std::string> numberedAddresses(const std::string& origin, int count) {
  std::vector<std::string> addresses;
  for (int i = 1; i <= count; ++i) addresses.push_back(origin + "/p" + std::to_string(i) + ".jpg");
  return addresses;
}

class ConnectionPoolTest : public testing::FaultServerTest {};

// Whatever the server does, a pooled fetch ends as a fetch of its own would.
TEST_F(ConnectionPoolTest, EndsAsAFetchOfItsOwnDoes) {
  std::string refusedOrigin;
  {
    TestServer gone;
    gone.start();
    refusedOrigin = gone.origin();
  }
  struct Case {
    std::string address;
    FetchLimits limits;
  };
  const Case cases[] = {
      {server.origin() + "/item.htm?id=1", {}},
      {server.origin() + "/missing", {}},
      {server.origin() + "/old", {}},
      {server.origin() + "/large", {}},
      {server.origin() + "/large", {.maxBodyBytes = 1000}},
      {server.origin() + "/unsized", {}},
      {server.origin() + "/cut", {}},
      {refusedOrigin + "/x", {}},
      {"ftp://127.0.0.1/x", {}},
  };
  for (const Case& c : cases) {
    FetchResponse alone = fetchResponse(c.address, c.limits);
    FetchResponse pooled = fetchInPool(c.address, c.limits).get();
    EXPECT_EQ(pooled.status, alone.status) << c.address;
    EXPECT_EQ(pooled.complete, alone.complete) << c.address;
    EXPECT_EQ(withoutTimings(pooled.failure), withoutTimings(alone.failure)) << c.address;
    EXPECT_EQ(pooled.body.size(), alone.body.size()) << c.address;
    EXPECT_TRUE(pooled.body == alone.body) << c.address;
  }
}

// Each fetch takes the settings of the moment it starts.
TEST_F(ConnectionPoolTest, StallsTimeLimitsAndStopsEndAFetch) {
  WebSettings stallSoon;
  stallSoon.stallTimeout = std::chrono::seconds(1);
  configureWeb(stallSoon);
  std::future<FetchResponse> stalled = fetchInPool(server.origin() + "/stall");
  WebSettings endSoon;
  endSoon.transferTimeLimit = std::chrono::seconds(2);
  configureWeb(endSoon);
  std::future<FetchResponse> trickling = fetchInPool(server.origin() + "/trickle");
  std::atomic<bool> cancelled = true;
  std::future<FetchResponse> stopped = fetchInPool(server.origin() + "/stall", {.cancelled = &cancelled});
  EXPECT_TRUE(stalled.get().failure.starts_with("Operation too slow"));
  EXPECT_EQ(trickling.get().failure, "no answer within the time limit of 2 s");
  EXPECT_EQ(stopped.get().failure, "stopped");
}

// Many fetches at once go over a few kept connections, one request after
// another on each.
TEST_F(ConnectionPoolTest, ManyFetchesShareAFewKeptConnections) {
  const std::vector<std::string> addresses = numberedAddresses(server.origin(), 40);
  std::vector<FetchResponse> responses = fetchAllAtOnce(addresses);
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    EXPECT_EQ(asText(responses[i].body), "page at /p" + std::to_string(i + 1) + ".jpg");
  }
  std::set<int> connections;
  for (const testing::RecordedRequest& request : server.requests()) {
    EXPECT_EQ(request.version, "HTTP/1.1");
    EXPECT_EQ(request.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    connections.insert(request.clientPort);
  }
  EXPECT_EQ(server.requests().size(), addresses.size());
  EXPECT_LE(connections.size(), static_cast<std::size_t>(kConnectionsPerHost));
}

// A server that closes each connection after its answer without saying so,
// and one that says it will keep none: every fetch still gets its answer.
TEST(ConnectionPool, ServersThatKeepNoConnectionStillAnswerEveryFetch) {
  testing::RawServer closing("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  TestServer refusing;
  refusing.routes().set_keep_alive_max_count(1);
  refusing.routes().Get(
      ".*", [](const httplib::Request&, httplib::Response& response) { response.set_content("ok", "image/jpeg"); });
  refusing.start();
  for (const std::string& origin : {"http://127.0.0.1:" + std::to_string(closing.port()), refusing.origin()}) {
    for (const FetchResponse& response : fetchAllAtOnce(numberedAddresses(origin, 12))) {
      EXPECT_TRUE(response.succeeded()) << origin << ": " << response.failure;
      EXPECT_EQ(asText(response.body), "ok") << origin;
    }
  }
  EXPECT_EQ(closing.requests().size(), 12u);
  EXPECT_EQ(refusing.requests().size(), 12u);
}

// The server closes kept connections once they have idled for a second,
// after TLS's close_notify, which leaves each looking alive to libcurl until
// a request goes out on it. The fetch after such a pause still comes.
TEST(ConnectionPool, KeptConnectionsTheServerClosedDoNotFailTheNextFetch) {
  testing::TestAuthority authority;
  TestServer server(authority.issue({"img.test"}, "shop"));
  std::atomic<bool> stopping{false};
  testing::addFaultRoutes(server.routes(), stopping);
  server.start();
  WebSettings settings;
  settings.connectTo.push_back("img.test:443:127.0.0.1:" + std::to_string(server.port()));
  settings.certificateAuthorityFile = authority.certificateFile().string();
  configureWeb(settings);
  for (const FetchResponse& response : fetchAllAtOnce(numberedAddresses("https://img.test", 4 * kConnectionsPerHost))) {
    ASSERT_TRUE(response.succeeded()) << response.failure;
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));  // for the server to close every connection
  FetchResponse after = fetchInPool("https://img.test/after.jpg").get();
  configureWeb(WebSettings{});
  EXPECT_TRUE(after.succeeded()) << after.failure;
  EXPECT_EQ(asText(after.body), "page at /after.jpg");
}

// libcurl multiplexes from the first version whose HTTP/2 keeps every
// stream of a busy connection.
TEST(ConnectionPool, MultiplexesFromLibcurl8_14_1) {
  const std::pair<unsigned, bool> cases[] = {{0x075801, false}, {0x080000, false}, {0x080e00, false},
                                             {0x080e01, true},  {0x081100, true},  {0x090000, true}};
  for (auto [version, multiplexes] : cases) EXPECT_EQ(multiplexesOn(version), multiplexes) << std::hex << version;
}

// A server that speaks nothing but HTTP/2 answers every fetch, as many as
// three categories keep ahead over connections of one request at a time
// (36) and as many as a large item has (280), each picture whole: over one connection where libcurl multiplexes
// soundly, else over a few kept connections.
TEST(ConnectionPool, Http2ServerAnswersEveryFetch) {
#ifdef _WIN32
  GTEST_SKIP() << "nghttpd, the HTTP/2 server of the tests, is a Linux program";
#else
  testing::TestAuthority authority;
  const std::filesystem::path documents =
      std::filesystem::temp_directory_path() / ("ganvor-h2-" + std::to_string(getpid()));
  std::filesystem::create_directories(documents);
  std::vector<std::string> bodies;
  const int most = 280;
  for (int i = 1; i <= most; ++i) {
    bodies.push_back(std::string(static_cast<std::size_t>(100000 + 97 * i), static_cast<char>('a' + i % 26)));
    std::ofstream(documents / ("p" + std::to_string(i) + ".jpg"), std::ios::binary) << bodies.back();
  }
  for (int count : {36, most}) {
    testing::Http2Server server(authority.issue({"img.test"}, "h2"), documents);
    WebSettings settings;
    settings.connectTo.push_back("img.test:443:127.0.0.1:" + std::to_string(server.port()));
    settings.certificateAuthorityFile = authority.certificateFile().string();
    configureWeb(settings);
    std::vector<FetchResponse> responses = fetchAllAtOnce(numberedAddresses("https://img.test", count));
    configureWeb(WebSettings{});
    for (std::size_t i = 0; i < responses.size(); ++i) {
      EXPECT_TRUE(responses[i].succeeded()) << count << " at once, " << i << ": " << responses[i].failure;
      EXPECT_TRUE(asText(responses[i].body) == bodies[i]) << count << " at once, " << i;
    }
    std::set<int> connections;
    for (const testing::Http2Server::Request& request : server.requests()) connections.insert(request.connection);
    EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(count));
    if (poolMultiplexes()) {
      EXPECT_EQ(connections.size(), 1U) << count << " at once";
    } else {
      EXPECT_LE(connections.size(), static_cast<std::size_t>(kConnectionsPerHost)) << count << " at once";
    }
  }
  std::filesystem::remove_all(documents);
#endif
}

}  // namespace
}  // namespace ganvor
