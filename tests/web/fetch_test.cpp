/*
 * Checks fetchResponse and fetchBytes against live local servers. Each test reads both sides: what
 * came back (body, status, completeness, failure text and kind, Retry-After) and what the server
 * recorded on the wire. FetchTest takes the fault routes from FaultServerTest, whose TearDown sets
 * stopping so the stall and trickle handlers let go, and resets any settings a test changed
 * through configureWeb. SecureFetchTest makes one test authority per suite and routes real host
 * names to loopback servers through connectTo, so certificates are checked against those names.
 * The libcurl result mapping is checked straight through the web_detail helpers, with no server at
 * all.
 */
#include "web/fetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "support/raw_server.h"
#include "support/test_authority.h"
#include "support/test_server.h"
#include "text/cp936_literal.h"
#include "web/connection_pool.h"
#include "web/fault_routes.h"
#include "web/internet.h"
#include "web/plain_get.h"

namespace ganvor {
namespace {

using namespace literals;
using testing::TestServer;

// Copies the bytes one for one into Text, with no decoding, so bodies compare directly with string
// literals and kLargeBody.
Text asText(const Bytes& bytes) { return Text(bytes.begin(), bytes.end()); }

// An empty subclass, so each test here gets its own fault server plus the stopping flag and the
// settings reset of FaultServerTest.
class FetchTest : public testing::FaultServerTest {};

// The .* route answers "page at PATH" without the query, so the body shows the path reached while
// the recorded target shows the query was sent. Exactly one request may be recorded: no probe and
// no second try.
TEST_F(FetchTest, SendsAPlainHttp10Get) {
  EXPECT_EQ(asText(fetchBytes(server.origin() + "/item.htm?id=1")), "page at /item.htm");
  ASSERT_EQ(server.requests().size(), 1u);
  const testing::RecordedRequest request = server.requests().front();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/item.htm?id=1");
  EXPECT_EQ(request.version, "HTTP/1.0");
  EXPECT_EQ(request.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  EXPECT_EQ(request.headerCount("Accept"), 1u);
  EXPECT_EQ(request.header("Accept"), "*/*");
  EXPECT_EQ(request.headerCount("Referer"), 0u);
  EXPECT_EQ(request.headerCount("Cookie"), 0u);
  EXPECT_EQ(request.body, "");
}

// Addresses with no scheme, no host, or a scheme other than http or https must fail before any
// connection. Each gives status 0 and no body, and the server's request list is still empty after
// all six.
TEST_F(FetchTest, AddressesThatSendNothing) {
  const std::string unusable[] = {
      "",
      "127.0.0.1:" + std::to_string(server.port()) + "/no-scheme",
      "//127.0.0.1:" + std::to_string(server.port()) + "/no-scheme",
      "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x",
      "file:///etc/passwd",
      "http://",
  };
  for (const std::string& address : unusable) {
    FetchResponse response = fetchResponse(address);
    EXPECT_TRUE(response.body.empty()) << address;
    EXPECT_EQ(response.status, 0) << address;
  }
  EXPECT_TRUE(server.requests().empty());
}

// The paths are fetched in order and the server records targets in arrival order, so requests[i]
// pairs with cases[i]. The count check comes first, so a lost or extra request fails there rather
// than misaligning the pairwise compare.
TEST_F(FetchTest, AddressFormsOnTheWire) {
  struct Case {
    std::string path, target;
  };
  const Case cases[] = {
      {"/p?q=1#fragment", "/p?q=1"},                                           // the fragment is never sent
      {"/a/./b/../c", "/a/c"},                                                 // dot segments are resolved
      {"/x?q=" + std::string("中"_cp936), "/x?q=" + std::string("中"_cp936)},  // code page 936 bytes, not encoded
      {"/x?q=%E4%B8%AD", "/x?q=%E4%B8%AD"},
  };
  for (const Case& c : cases) fetchBytes(server.origin() + c.path);
  std::vector<testing::RecordedRequest> requests = server.requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (std::size_t i = 0; i < requests.size(); ++i) EXPECT_EQ(requests[i].target, cases[i].target);
  // The scheme is matched without regard to case: an upper-case HTTP still reaches the server and
  // gets 200.
  EXPECT_EQ(fetchResponse("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/upper").status, 200);
}

// A raw server keeps the request text exactly as sent. The space, the code page 936 bytes and the
// space in the query must appear unescaped in the request line, and the fragment must be dropped.
// Only Host, User-Agent and Accept may follow, in that order, before the blank line.
TEST(FetchOnTheWire, SpacesAndLocalBytesGoOnUnchanged) {
  testing::RawServer server("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  const std::string path = joinText({"/a b/", "中"_cp936, "?c d"});
  EXPECT_EQ(asText(fetchBytes(origin + path + "#top")), "ok");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests().front(), "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                                           "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"
                                           "\r\nAccept: */*\r\n\r\n");
}

// A 404 still gives its body and counts as complete, with failure text naming the status. The
// redirect is followed, so /old ends at /new with status 200 and an empty failure.
TEST_F(FetchTest, BodiesOfEveryStatusAndRedirects) {
  FetchResponse missing = fetchResponse(server.origin() + "/missing");
  EXPECT_EQ(asText(missing.body), "<html>not here</html>");
  EXPECT_EQ(missing.status, 404);
  EXPECT_TRUE(missing.complete);
  EXPECT_EQ(missing.failure, "HTTP 404");

  FetchResponse moved = fetchResponse(server.origin() + "/old");
  EXPECT_EQ(asText(moved.body), "page at /new");
  EXPECT_EQ(moved.status, 200);
  EXPECT_EQ(moved.failure, "");

  EXPECT_EQ(asText(fetchBytes(server.origin() + "/large")), testing::kLargeBody);
}

// /unsized sends kLargeBody in 7000-byte pieces with no Content-Length and then ends; all
// 300000-odd bytes must arrive and count as complete.
TEST_F(FetchTest, BodyWithoutLengthIsReadToTheEnd) {
  FetchResponse response = fetchResponse(server.origin() + "/unsized");
  EXPECT_EQ(asText(response.body), testing::kLargeBody);
  EXPECT_TRUE(response.complete);
}

// /cut promises 1000 bytes and stops after 400. The 400 are kept, complete is false, and the
// failure text gives both counts. fetchBytes returns the same partial body rather than nothing.
TEST_F(FetchTest, BodyCutMidWayComesBackAsFarAsItCame) {
  FetchResponse response = fetchResponse(server.origin() + "/cut");
  EXPECT_EQ(asText(response.body), std::string(400, 'x'));
  EXPECT_EQ(response.status, 200);
  EXPECT_FALSE(response.complete);
  EXPECT_EQ(response.failure, "cut after 400 of 1000 bytes");
  EXPECT_EQ(fetchBytes(server.origin() + "/cut"), response.body);
}

// With a one-second stall limit, /stall stays silent after its headers for up to 20 s (400 sleeps
// of 50 ms). The fetch therefore ends at the limit with status 200 already known and no body.
TEST_F(FetchTest, StalledBodyEndsAtTheStallLimit) {
  WebSettings settings;
  settings.stallTimeout = std::chrono::seconds(1);
  configureWeb(settings);
  FetchResponse response = fetchResponse(server.origin() + "/stall");
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.body.empty());
  EXPECT_FALSE(response.complete);
  EXPECT_TRUE(response.failure.starts_with("Operation too slow")) << response.failure;
}

// /trickle writes one byte every 500 ms, so no stall check fires. Only the 2 s total limit ends
// it, long before all 1000 bytes (about 500 s) could arrive.
TEST_F(FetchTest, ATransferThatTricklesOnEndsAtTheTimeLimit) {
  WebSettings settings;
  settings.transferTimeLimit = std::chrono::seconds(2);
  configureWeb(settings);
  FetchResponse response = fetchResponse(server.origin() + "/trickle");
  EXPECT_FALSE(response.complete);
  EXPECT_EQ(response.failure, "no answer within the time limit of 2 s");
  EXPECT_LT(response.body.size(), 1000u);
}

// A 1000-byte cap on the large body ends the fetch early, while a cap equal to the body's exact
// size still completes, so reaching the limit is allowed and only passing it fails. A cancel flag
// already set stops /stall before any body byte.
TEST_F(FetchTest, LimitsEndAFetchAsIncomplete) {
  FetchResponse capped = fetchResponse(server.origin() + "/large", {.maxBodyBytes = 1000});
  EXPECT_FALSE(capped.complete);
  EXPECT_LE(capped.body.size(), 1000u);
  EXPECT_EQ(capped.failure, "larger than the limit of 1000 bytes");
  EXPECT_TRUE(fetchResponse(server.origin() + "/large", {.maxBodyBytes = testing::kLargeBody.size()}).complete);

  std::atomic<bool> cancelled = true;
  FetchResponse ended = fetchResponse(server.origin() + "/stall", {.cancelled = &cancelled});
  EXPECT_FALSE(ended.complete);
  EXPECT_EQ(ended.failure, "stopped");
  EXPECT_TRUE(ended.body.empty());
}

// The inner server is started and destroyed inside the block, leaving an origin whose port the
// test expects to refuse connections.
TEST_F(FetchTest, RefusedConnectionGivesNothing) {
  std::string closedPort = server.origin();
  {
    TestServer gone;
    gone.start();
    closedPort = gone.origin();
  }
  FetchResponse response = fetchResponse(closedPort + "/x");
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(response.status, 0);
  EXPECT_FALSE(response.complete);
  EXPECT_TRUE(response.failure.starts_with("Failed to connect to 127.0.0.1 port")) << response.failure;
  // A non-http scheme gets its own failure text, distinct from the connection failure above.
  EXPECT_EQ(fetchResponse("ftp://127.0.0.1/x").failure, "not an http or https address");
}

// Every failure has its kind, and only those that may pass are fetched again,
// as curl's retry rule has it.
TEST_F(FetchTest, EachFailureHasAKindThatSaysWhetherItMayPass) {
  // The one-second stall limit keeps the /stall case short; TearDown restores the defaults.
  WebSettings settings;
  settings.stallTimeout = std::chrono::seconds(1);
  configureWeb(settings);
  std::string closedPort;
  {
    TestServer gone;
    gone.start();
    closedPort = gone.origin();
  }
  struct KindCase {
    std::string address;
    FailureKind kind;
    bool mayPass;
  };
  // /to-ftp shows that a redirect to another scheme counts as an unusable address, just as a
  // direct ftp address does. Among these fixed cases, only the timeout and the refused connection
  // may pass.
  std::vector<KindCase> cases = {
      {server.origin() + "/item.htm", FailureKind::none, false},
      {server.origin() + "/missing", FailureKind::httpStatus, false},
      {server.origin() + "/cut", FailureKind::cut, false},
      {server.origin() + "/stall", FailureKind::timeOut, true},
      {server.origin() + "/to-ftp", FailureKind::unusableAddress, false},
      {"ftp://127.0.0.1/x", FailureKind::unusableAddress, false},
      {closedPort + "/x", FailureKind::refused, true},
  };
  // 408, 429, 500, 502, 503 and 504 may pass; 400, 403, 410, 501 and 505 may not, though every one
  // of them is an httpStatus kind.
  for (int status : {400, 403, 408, 410, 429, 500, 501, 502, 503, 504, 505}) {
    bool passes = status == 408 || status == 429 || status == 500 || (status >= 502 && status <= 504);
    cases.push_back({server.origin() + "/status/" + std::to_string(status), FailureKind::httpStatus, passes});
  }
  for (const KindCase& c : cases) {
    FetchResponse response = fetchResponse(c.address);
    EXPECT_EQ(response.kind, c.kind) << c.address << ": " << response.failure;
    EXPECT_EQ(response.mayPass(), c.mayPass) << c.address;
  }
  // The size cap and the cancel flag are fetch options rather than addresses, so they are checked
  // outside the table.
  FetchResponse tooLarge = fetchResponse(server.origin() + "/large", {.maxBodyBytes = 1000});
  EXPECT_EQ(tooLarge.kind, FailureKind::tooLarge);
  EXPECT_FALSE(tooLarge.mayPass());
  std::atomic<bool> cancelled = true;
  FetchResponse stopped = fetchResponse(server.origin() + "/stall", {.cancelled = &cancelled});
  EXPECT_EQ(stopped.kind, FailureKind::stopped);
  EXPECT_FALSE(stopped.mayPass());
}

// What libcurl's results stand for: a broken-off handshake or a reset
// HTTP/2 stream may pass like a reset connection; only a certificate that
// could not be verified is a certificate failure.
TEST(FailureKinds, FollowLibcurlsResultsAsCurlsRetryRuleHasThem) {
  struct Case {
    CURLcode code;
    FailureKind kind;
    bool mayPass;
  };
  const Case cases[] = {
      {CURLE_OPERATION_TIMEDOUT, FailureKind::timeOut, true},
      {CURLE_COULDNT_RESOLVE_HOST, FailureKind::name, true},
      {CURLE_COULDNT_CONNECT, FailureKind::refused, true},
      {CURLE_RECV_ERROR, FailureKind::refused, true},
      {CURLE_GOT_NOTHING, FailureKind::refused, true},
      {CURLE_SSL_CONNECT_ERROR, FailureKind::refused, true},
      {CURLE_HTTP2, FailureKind::refused, true},
      {CURLE_HTTP2_STREAM, FailureKind::refused, true},
      {CURLE_PEER_FAILED_VERIFICATION, FailureKind::certificate, false},
      {CURLE_SSL_CACERT_BADFILE, FailureKind::certificate, false},
      {CURLE_SSL_ISSUER_ERROR, FailureKind::certificate, false},
      {CURLE_SSL_PINNEDPUBKEYNOTMATCH, FailureKind::certificate, false},
      {CURLE_PARTIAL_FILE, FailureKind::cut, false},
      {CURLE_ABORTED_BY_CALLBACK, FailureKind::stopped, false},
      {CURLE_URL_MALFORMAT, FailureKind::unusableAddress, false},
      {CURLE_SSL_CIPHER, FailureKind::other, false},
      {CURLE_WRITE_ERROR, FailureKind::other, false},
  };
  // failureKindOf maps a libcurl result by itself. failedFetch builds a response of that kind with
  // empty text, so mayPass depends on the kind alone, with no transfer involved.
  for (const Case& c : cases) {
    FailureKind kind = web_detail::failureKindOf(c.code);
    EXPECT_EQ(kind, c.kind) << "libcurl result " << c.code;
    EXPECT_EQ(web_detail::failedFetch("", kind).mayPass(), c.mayPass) << "libcurl result " << c.code;
  }
}

// /status/503 copies the retry-after query into the header. A missing value, an unreadable value
// or a date already past gives zero. A far future date is only checked as more than a year, since
// the exact seconds depend on the clock.
TEST_F(FetchTest, RetryAfterSaysHowLongTheServerAsksToWait) {
  const std::string busy = server.origin() + "/status/503";
  EXPECT_EQ(fetchResponse(busy).retryAfter, std::chrono::seconds(0));
  EXPECT_EQ(fetchResponse(busy + "?retry-after=7").retryAfter, std::chrono::seconds(7));
  EXPECT_EQ(fetchResponse(busy + "?retry-after=soon").retryAfter, std::chrono::seconds(0));
  EXPECT_EQ(fetchResponse(busy + "?retry-after=Wed,%2021%20Oct%202015%2007:28:00%20GMT").retryAfter,
            std::chrono::seconds(0));  // a date already past
  std::chrono::seconds later = fetchResponse(busy + "?retry-after=Fri,%2031%20Dec%202100%2023:59:59%20GMT").retryAfter;
  EXPECT_GT(later, std::chrono::hours(24 * 365));
}

// HTTPS servers for real host names, reached on loopback through the routing
// setting and verified against an authority made for the test.
class SecureFetchTest : public ::testing::Test {
 protected:
  // One authority serves the whole suite. trusted is issued by it and untrusted is self-signed,
  // both for shop.test, so they differ only in issuer.
  static void SetUpTestSuite() {
    authority = new testing::TestAuthority();
    trusted = authority->issue({"shop.test"}, "shop");
    untrusted = authority->selfSigned({"shop.test"}, "impostor");
  }
  // Frees the authority once every test in the suite has run.
  static void TearDownTestSuite() {
    delete authority;
    authority = nullptr;
  }
  // Setting stopping before the members are destroyed lets the fault server's stall and trickle
  // handlers leave their loops.
  void TearDown() override {
    stopping = true;
    configureWeb(WebSettings{});
  }

  // connectTo sends host:443 to the target's loopback port, so the URL keeps the real name for
  // certificate checks. Each call passes a fresh WebSettings holding just this route and the
  // authority file.
  void routeTo(const std::string& host, const TestServer& target) {
    WebSettings settings;
    settings.connectTo.push_back(host + ":443:127.0.0.1:" + std::to_string(target.port()));
    settings.certificateAuthorityFile = authority->certificateFile().string();
    configureWeb(settings);
  }

  // A server with the trusted certificate and the fault routes, reached as shop.test.
  const TestServer& startFaultServer() {
    // The member keeps the server alive after this call, because the test goes on using the
    // returned reference.
    faultServer = std::make_unique<TestServer>(trusted);
    testing::addFaultRoutes(faultServer->routes(), stopping);
    faultServer->start();
    routeTo("shop.test", *faultServer);
    return *faultServer;
  }

  std::atomic<bool> stopping{false};
  std::unique_ptr<TestServer> faultServer;

  static testing::TestAuthority* authority;
  static testing::ServerCertificate trusted;
  static testing::ServerCertificate untrusted;
};

testing::TestAuthority* SecureFetchTest::authority = nullptr;
testing::ServerCertificate SecureFetchTest::trusted;
testing::ServerCertificate SecureFetchTest::untrusted;

// A page and a redirect both reach the routes over TLS, and the first request still goes out as
// HTTP/1.0.
TEST_F(SecureFetchTest, VerifiedServerAnswers) {
  const TestServer& server = startFaultServer();
  FetchResponse page = fetchResponse("https://shop.test/item.htm?id=7");
  EXPECT_EQ(asText(page.body), "page at /item.htm") << page.failure;
  FetchResponse moved = fetchResponse("https://shop.test/old");
  EXPECT_EQ(asText(moved.body), "page at /new") << moved.failure;
  ASSERT_FALSE(server.requests().empty());
  EXPECT_EQ(server.requests().front().version, "HTTP/1.0");
}

// A body is whole when it ended as the server ended it, as browsers take it:
// a body without a length ends at the close, with TLS's close_notify or
// without; one that falls short of its length, or in chunks whose last
// never came, is cut. Pages and pictures alike, on every system.
TEST_F(SecureFetchTest, ABodyWithoutALengthEndsWhereTheServerClosesTheConnection) {
  // Each target is fetched both directly and through the pool, and both must agree on
  // completeness; only whole bodies are compared with kLargeBody. With ?cut, /chunked fails
  // instead of writing its final piece, so the closing chunk never arrives.
  startFaultServer();
  struct Case {
    std::string target;
    bool whole;
  };
  for (const Case& c : {Case{"/unsized", true}, Case{"/unsized?abrupt", true}, Case{"/cut", false},
                        Case{"/chunked", true}, Case{"/chunked?cut", false}}) {
    for (const FetchResponse& response :
         {fetchResponse("https://shop.test" + c.target), fetchInPool("https://shop.test" + c.target).get()}) {
      EXPECT_EQ(response.complete, c.whole) << c.target << ": " << response.failure;
      if (c.whole) {
        EXPECT_EQ(asText(response.body), testing::kLargeBody) << c.target;
      }
    }
  }
}

TEST_F(SecureFetchTest, CertificateFailuresGiveNothing) {
  TestServer impostor(untrusted);
  impostor.routes().Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("should not be read", "text/plain");
  });
  impostor.start();
  routeTo("shop.test", impostor);
  // The impostor's certificate names shop.test correctly, so only the issuer check can reject it:
  // kind certificate, and mayPass false.
  FetchResponse distrusted = fetchResponse("https://shop.test/");  // an authority nobody trusts
  EXPECT_TRUE(distrusted.body.empty());
  EXPECT_EQ(distrusted.kind, FailureKind::certificate);
  EXPECT_FALSE(distrusted.mayPass());

  TestServer server(trusted);
  server.routes().Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("should not be read", "text/plain");
  });
  server.start();
  // This certificate comes from the trusted authority but is for shop.test, reached here as
  // other.test, so only the name check can reject it.
  routeTo("other.test", server);
  EXPECT_TRUE(fetchBytes("https://other.test/").empty());  // a certificate for another name
}

TEST_F(SecureFetchTest, ManyThreadsFetchAtOnce) {
  const TestServer& secure = startFaultServer();
  TestServer plain;
  testing::addFaultRoutes(plain.routes(), stopping);
  plain.start();

  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  // Six threads make ten fetches each, alternating HTTPS and plain http, each to its own path,
  // which the catch-all route echoes back. A body that doesn't match counts in wrong, and the 60
  // total across both servers shows no request was lost.
  for (int t = 0; t < 6; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        std::string path = "/w" + std::to_string(t) + "/" + std::to_string(i);
        std::string origin = (i % 2 == 0) ? "https://shop.test" : plain.origin();
        if (asText(fetchBytes(origin + path)) != "page at " + path) ++wrong;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(secure.requests().size() + plain.requests().size(), 60u);
}

}  // namespace
}  // namespace ganvor
