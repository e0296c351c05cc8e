// The routes of a test server that answers every way a page or picture
// fetch meets: a missing page, a redirect, one to another scheme, any status
// (/status/N, with ?retry-after=VALUE its Retry-After), a large body, a cut
// body, a body without a length (with ?abrupt ending without TLS's
// close_notify), a stall and a trickle; every other path answers "page at
// PATH".
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <string>

#include "support/test_server.h"
#include "web/internet.h"

namespace ganvor::testing {

// The body of /large and /unsized.
extern const std::string kLargeBody;

// The stall and the trickle end early once `stopping` turns true.
void addFaultRoutes(httplib::Server& server, const std::atomic<bool>& stopping);

// A test with a plain server that answers with the fault routes; the web
// settings go back to their defaults after it.
class FaultServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    addFaultRoutes(server.routes(), stopping);
    server.start();
  }
  void TearDown() override {
    stopping = true;
    configureWeb(WebSettings{});
  }

  std::atomic<bool> stopping{false};
  TestServer server;
};

}  // namespace ganvor::testing
