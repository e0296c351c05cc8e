// The delaying relay the benchmarks put in front of the sample shop: what
// goes through it arrives whole, in order, in both directions.
#include <gtest/gtest.h>

#include "support/delaying_relay.h"
#include "support/test_server.h"
#include "web/fetch.h"
#include "web/web_request.h"

namespace ganvor {
namespace {

using testing::DelayingRelay;
using testing::NetworkConditions;
using testing::TestServer;

// One server answers a 300000-byte GET and echoes POST bodies; each network condition gets its own
// relay in front of it.
TEST(DelayingRelay, BodiesArriveWholeBothWays) {
  const std::string large(300000, 'x');
  TestServer server;
  server.routes().Get("/large", [&large](const httplib::Request&, httplib::Response& response) {
    response.set_content(large, "text/plain");
  });
  server.routes().Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(request.body, "text/plain");
  });
  server.start();
  const NetworkConditions conditions[] = {{std::chrono::milliseconds(20), 0}, {std::chrono::milliseconds(0), 4000000}};
  for (const NetworkConditions& condition : conditions) {
    DelayingRelay relay(server.port(), condition);
    const std::string origin = "http://127.0.0.1:" + std::to_string(relay.port());
    FetchResponse response = fetchResponse(origin + "/large");
    EXPECT_TRUE(response.succeeded()) << response.failure;
    // The bodies are compared as whole strings with only the size printed on failure, so a
    // mismatch doesn't dump 300000 bytes into the log.
    EXPECT_TRUE(std::string(response.body.begin(), response.body.end()) == large) << response.body.size() << " bytes";

    WebRequestOptions post;
    post.method = HttpMethod::post;
    // A 6000-byte POST checks the client-to-server direction through the relay; it must come back
    // byte for byte with status 200.
    post.postText = std::string(6000, 'p');
    WebExchange exchange;
    Bytes echoed = webRequest(origin + "/echo", post, exchange);
    EXPECT_EQ(exchange.statusOut, 200);
    EXPECT_TRUE(std::string(echoed.begin(), echoed.end()) == post.postText) << echoed.size() << " bytes";
  }
}

}  // namespace
}  // namespace ganvor
