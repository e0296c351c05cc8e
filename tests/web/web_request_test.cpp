/*
 * Checks webRequest and mergeCookies against a local test server. The fixture's SetUp registers
 * routes that echo a post, set or clear cookies, redirect, stall a streamed body, and answer any
 * other path with that path. Each test passes options and a WebExchange, then checks the returned
 * bytes, the fields webRequest fills into the exchange, and the request the server last recorded.
 * Session settings changed through configureWeb are reset to WebSettings{} by the test or by
 * TearDown, so no limit or routing carries into the next test. The certificate test runs two
 * servers of its own, and a table drives mergeCookies directly.
 */
#include "web/web_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/test_authority.h"
#include "support/test_server.h"
#include "text/cp936_literal.h"
#include "web/internet.h"

namespace ganvor {
namespace {

using namespace literals;
using testing::RecordedRequest;
using testing::TestServer;

// Builds the Text from the byte range rather than from a C string, so a zero byte inside a body
// survives the comparison.
Text asText(const Bytes& bytes) { return Text(bytes.begin(), bytes.end()); }

class WebRequestTest : public ::testing::Test {
 protected:
  // Routes must be registered before start(). httplib tries handlers in registration order, so the
  // ".*" catch-all has to come last or it would answer every path.
  void SetUp() override {
    httplib::Server& routes = server.routes();
    // Echoes the raw body after a fixed prefix, so a test sees exactly which bytes were posted,
    // zero bytes included.
    routes.Post("/list", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content("list for " + request.body, "text/plain");
    });
    routes.Get("/cookies", [](const httplib::Request&, httplib::Response& response) {
      // Two cookies under differently cased header names: both are expected in cookiesOut, and
      // headersOut is expected to carry only the "Set-Cookie" spelling.
      response.set_header("set-cookie", "a=1; path=/");
      response.set_header("Set-Cookie", "b=2");
      response.set_content("with cookies", "text/plain");
    });
    routes.Get("/forget", [](const httplib::Request&, httplib::Response& response) {
      // The value "deleted" is what removes c from the jar; the MergeCookies table drops
      // "c=deleted" even without an expiry date.
      response.set_header("Set-Cookie", "c=deleted; expires=Thu, 01 Jan 1970 00:00:00 GMT");
      response.set_content("forgotten", "text/plain");
    });
    routes.Get("/old", [](const httplib::Request&, httplib::Response& response) {
      // set_redirect answers 302 with Location /new. The "moved" body is only seen when redirects
      // are switched off.
      response.set_redirect("/new");
      response.set_content("moved", "text/plain");
    });
    // Lets the test see the method of the request that follows the redirect, which the catch-all
    // then answers.
    routes.Post("/submit",
                [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/done"); });
    routes.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
      // Declares a 4-byte body and then waits up to 400 × 50 ms = 20 s before writing it. It
      // checks stopping every 50 ms so that TearDown lets the server thread finish quickly; both
      // timeout tests end the client long before the 20 s.
      response.set_content_provider(4, "text/plain", [this](std::size_t, std::size_t, httplib::DataSink& sink) {
        for (int i = 0; i < 400 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sink.write("late", 4);
        return true;
      });
    });
    routes.Get(".*", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content("page at " + request.path, "text/plain");
    });
    server.start();
  }
  void TearDown() override {
    // Set before the fixture is destroyed, so a provider still stalled on /stall quits its loop
    // before the server is shut down.
    stopping = true;
    // Restores the default session settings in case a test failed before its own reset.
    configureWeb(WebSettings{});
  }

  // Needs at least one request to have reached the server; back() on an empty list is undefined.
  RecordedRequest lastRequest() const { return server.requests().back(); }

  // Atomic because the server's worker thread reads it while the test thread writes it.
  std::atomic<bool> stopping{false};
  // Declared after stopping, so it is destroyed first, while the flag its /stall handler reads
  // still exists.
  TestServer server;
};

// With an empty headerText, webRequest writes the defaults it sent back into the caller's text, in
// this order and joined by CRLF with no trailing CRLF. The Referer is the requested address
// itself.
TEST_F(WebRequestTest, DefaultHeadersAreCompletedInTheCallersText) {
  const std::string address = server.origin() + "/page";
  WebExchange exchange;
  EXPECT_EQ(asText(webRequest(address, {}, exchange)), "page at /page");
  EXPECT_EQ(exchange.headerText,
            "Accept: */*\r\nReferer: " + address +
                "\r\nAccept-Language: zh-cn\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"
                "\r\nContent-Type: application/x-www-form-urlencoded");
  RecordedRequest request = lastRequest();
  EXPECT_EQ(request.method, "GET");  // a GET carries the form content type too
  EXPECT_EQ(request.version, "HTTP/1.1");
  EXPECT_EQ(request.header("Accept"), "*/*");
  EXPECT_EQ(request.header("Referer"), address);  // everything after the first colon of the line
  EXPECT_EQ(request.header("Accept-Language"), "zh-cn");
  EXPECT_EQ(request.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
  EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(exchange.statusOut, 200);
}

TEST_F(WebRequestTest, HeaderTestsAreCaseSensitive) {
  WebExchange exchange;
  // The input mixes a lowercase header, an empty line, a value padded with spaces and holding a
  // second colon, and a line with no colon at all.
  exchange.headerText = "accept: text/html\r\n\r\nX-Extra:  two : parts  \r\nno colon here";
  webRequest(server.origin() + "/page", {}, exchange);
  RecordedRequest request = lastRequest();
  EXPECT_EQ(request.headerCount("Accept"), 2u);  // "accept:" does not count: "Accept: */*" is added
  // The name ends at the first colon and spaces around the value are trimmed, so "  two : parts  "
  // arrives as "two : parts".
  EXPECT_EQ(request.header("X-Extra"), "two : parts");
  // The caller's own lines stay at the front of headerText, and the missing defaults are appended
  // after them.
  EXPECT_EQ(exchange.headerText.rfind("accept: text/html", 0), 0u);
}

TEST_F(WebRequestTest, PostSendsTextOrBytes) {
  WebRequestOptions post;
  post.method = HttpMethod::post;
  post.postText = "id=5&t=1";
  // postText is sent as the body unchanged: "id=5&t=1" comes back after the "list for " prefix.
  EXPECT_EQ(asText(webRequest(server.origin() + "/list", post)), "list for id=5&t=1");
  EXPECT_EQ(lastRequest().method, "POST");
  EXPECT_EQ(lastRequest().headerCount("Expect"), 0u);

  // postBytes is set while postText is still set, and the bytes win. The expected 12 bytes are the
  // 9 of "list for " plus 'b', 0, 'y'.
  post.postBytes = Bytes{'b', 0, 'y'};
  EXPECT_EQ(asText(webRequest(server.origin() + "/list", post)), std::string("list for b\0y", 12));

  WebRequestOptions head;
  head.method = HttpMethod::head;
  // A HEAD answer has no body, so the returned bytes are empty.
  EXPECT_TRUE(webRequest(server.origin() + "/page", head).empty());
  EXPECT_EQ(lastRequest().method, "HEAD");

  WebRequestOptions odd;
  // A method value made by a cast instead of an enumerator is expected to go out as GET.
  odd.method = static_cast<HttpMethod>(7);
  webRequest(server.origin() + "/page", odd);
  EXPECT_EQ(lastRequest().method, "GET");
}

TEST_F(WebRequestTest, CookiesAreSentTakenAndMerged) {
  WebExchange exchange;
  exchange.cookieJar = "b=1; c=3";
  webRequest(server.origin() + "/cookies", {}, exchange);
  // The jar is sent unchanged as the Cookie header.
  EXPECT_EQ(lastRequest().header("Cookie"), "b=1; c=3");
  // cookiesOut keeps only name=value from each Set-Cookie, so the path attribute is gone, and
  // joins them with ";" and no space.
  EXPECT_EQ(exchange.cookiesOut, "a=1;b=2");
  // The merge puts the fresh cookies first and then the old ones they don't name: b=1 gives way to
  // b=2, c=3 stays, and the result is "a=1; b=2; c=3".
  EXPECT_EQ(exchange.cookieJar, "a=1; b=2; c=3");
  EXPECT_NE(exchange.headersOut.find("Set-Cookie: a=1; path=/\r\n"), std::string::npos);
  EXPECT_EQ(exchange.headersOut.find("set-cookie"), std::string::npos);

  webRequest(server.origin() + "/forget", {}, exchange);
  // The second response sets c=deleted, which removes c from the jar and leaves a and b as they
  // were.
  EXPECT_EQ(exchange.cookieJar, "a=1; b=2");
}

TEST_F(WebRequestTest, RedirectsCanBeSwitchedOff) {
  WebExchange exchange;
  EXPECT_EQ(asText(webRequest(server.origin() + "/old", {}, exchange)), "page at /new");
  // The redirect is followed, so the status reported is the final page's 200, not the 302.
  EXPECT_EQ(exchange.statusOut, 200);

  WebRequestOptions stay;
  stay.noRedirect = true;
  EXPECT_EQ(asText(webRequest(server.origin() + "/old", stay, exchange)), "moved");
  EXPECT_EQ(exchange.statusOut, 302);
  // With noRedirect, the 302 answer itself is returned: its body, its status and its Location
  // header.
  EXPECT_NE(exchange.headersOut.find("Location: /new"), std::string::npos);
}

TEST_F(WebRequestTest, PostAnsweredWithARedirectGoesOnAsGet) {
  WebRequestOptions post;
  post.method = HttpMethod::post;
  post.postText = "a=1";
  // The POST answered with a redirect is followed by a GET to /done, which the catch-all answers.
  EXPECT_EQ(asText(webRequest(server.origin() + "/submit", post)), "page at /done");
  EXPECT_EQ(lastRequest().method, "GET");
  EXPECT_EQ(lastRequest().target, "/done");
}

TEST_F(WebRequestTest, TimeoutEndsAStalledAnswer) {
  WebRequestOptions quick;
  quick.timeoutSeconds = 1;
  WebExchange exchange;
  // The 1 s timeout ends the transfer while the provider is still waiting, so no body bytes come
  // back.
  EXPECT_TRUE(webRequest(server.origin() + "/stall", quick, exchange).empty());  // never "late"
  // The status is 200 because the status line and headers were sent before the provider stalled.
  EXPECT_EQ(exchange.statusOut, 200);
}

TEST_F(WebRequestTest, TheSessionTimeLimitEndsEveryRequest) {
  WebSettings settings;
  // A session-wide limit of 1 s wins over the request's own 30 s timeout.
  settings.transferTimeLimit = std::chrono::seconds(1);
  configureWeb(settings);
  WebRequestOptions patient;
  patient.timeoutSeconds = 30;
  EXPECT_TRUE(webRequest(server.origin() + "/stall", patient).empty());
  configureWeb(WebSettings{});
}

TEST_F(WebRequestTest, FailedRequestStillRewritesTheJar) {
  WebExchange exchange;
  // The jar has spaces around a name and its value, a deleted cookie, and a repeated name.
  exchange.cookieJar = "x = 1; y=deleted; x=1";
  exchange.statusOut = 99;
  // An address without a scheme fails before anything is received.
  EXPECT_TRUE(webRequest("no-scheme/page", {}, exchange).empty());
  // A failure overwrites statusOut, which was seeded with 99, with 0 and empties both response
  // fields.
  EXPECT_EQ(exchange.statusOut, 0);
  EXPECT_EQ(exchange.headersOut, "");
  EXPECT_EQ(exchange.cookiesOut, "");
  // The jar is still normalised on failure: "x = 1" is trimmed to x=1, y=deleted goes, and the
  // later x=1 is dropped as a repeat.
  EXPECT_EQ(exchange.cookieJar, "x=1");
}

TEST_F(WebRequestTest, RequestObjectServesSeveralRequests) {
  HttpRequestObject object;
  WebRequestOptions options;
  // The same request object is handed to two requests in a row, and both must succeed with their
  // own bodies.
  options.requestObject = &object;
  EXPECT_EQ(asText(webRequest(server.origin() + "/one", options)), "page at /one");
  EXPECT_EQ(asText(webRequest(server.origin() + "/two", options)), "page at /two");
}

TEST(WebRequestCertificates, UntrustedCertificateStopsTheRequest) {
  testing::TestAuthority authority;
  // Self-signed, so no certificate file given to the web settings vouches for it, although it
  // names the same host.
  TestServer impostor(authority.selfSigned({"shop.test"}, "impostor"));
  impostor.routes().Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("should not be read", "text/plain");
  });
  impostor.start();
  // Issued by the test authority whose certificate file the settings load, so it is accepted.
  TestServer trusted(authority.issue({"shop.test"}, "shop"));
  trusted.routes().Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("trusted", "text/plain");
  });
  trusted.start();

  WebSettings settings;
  settings.certificateAuthorityFile = authority.certificateFile().string();
  // connectTo sends connections for shop.test:443 to the impostor's local port while the URL keeps
  // the real host name, so the certificate is checked against shop.test.
  settings.connectTo = {"shop.test:443:127.0.0.1:" + std::to_string(impostor.port())};
  configureWeb(settings);
  WebExchange exchange;
  // The failed certificate check stops the request: no body and status 0.
  EXPECT_TRUE(webRequest("https://shop.test/", {}, exchange).empty());
  EXPECT_EQ(exchange.statusOut, 0);

  settings.connectTo = {"shop.test:443:127.0.0.1:" + std::to_string(trusted.port())};
  configureWeb(settings);
  // Only the route changed, so the same settings now reach the server the authority issued.
  EXPECT_EQ(asText(webRequest("https://shop.test/", {}, exchange)), "trusted");
  configureWeb(WebSettings{});
}

TEST(MergeCookies, Table) {
  struct Case {
    // Each case gives the jar and fresh cookies going in, and what both strings must hold after
    // the merge.
    Text jar, fresh, mergedJar, cleanedFresh;
  };
  const Case cases[] = {
      {"b=1; c=3", "a=1; b=2", "a=1; b=2; c=3", "a=1;b=2"},
      {"c=3; d=4", "c=deleted", "d=4", "c=deleted"},  // the old c is not taken over either
      {"", "", "", ""},
      {"a=1; a=2", "", "a=1", ""},                 // a later old cookie of the same name is dropped
      {"a=1", "b=2; b=2", "b=2; a=1", "b=2;b=2"},  // repeats go
      {"flag; x=1", "", "flag; x=1", ""},          // a cookie without "=" is named by all of it
      {Text("　a = 1 "_cp936), "", "a=1", ""},     // full-width spaces go as well
  };
  for (const Case& c : cases) {
    Text jar = c.jar;
    Text fresh = c.fresh;
    // Both arguments are rewritten in place: the jar becomes the merge, and the fresh text is
    // cleaned to name=value pairs joined by ";".
    mergeCookies(jar, fresh);
    // The failure message names the inputs, since the table has no case labels.
    EXPECT_EQ(jar, c.mergedJar) << c.jar << " + " << c.fresh;
    EXPECT_EQ(fresh, c.cleanedFresh) << c.jar << " + " << c.fresh;
  }
}

}  // namespace
}  // namespace ganvor
