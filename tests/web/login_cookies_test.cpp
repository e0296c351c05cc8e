// The seller's browser login on the wire: each cookie goes only where its
// domain, path, secure flag and expiry let it, on every kind of request.
#include <gtest/gtest.h>

#include <memory>

#include "support/test_authority.h"
#include "support/test_server.h"
#include "web/connection_pool.h"
#include "web/fetch.h"
#include "web/internet.h"
#include "web/web_request.h"

namespace ganvor {
namespace {

using testing::TestServer;

class LoginCookiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (TestServer* server : {&plain, &secure}) {
      server->routes().Get("/to-plain", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("http://item.shop.test/landed");
      });
      server->routes().Get(".*", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "fromServer=1; Path=/");
        response.set_content("ok", "text/plain");
      });
      server->start();
    }
    WebSettings settings;
    settings.certificateAuthorityFile = authority.certificateFile().string();
    for (const char* host : {"item.shop.test", "other.test", "mobile.yangkeduo.com"}) {
      settings.connectTo.push_back(std::string(host) + ":80:127.0.0.1:" + std::to_string(plain.port()));
      settings.connectTo.push_back(std::string(host) + ":443:127.0.0.1:" + std::to_string(secure.port()));
    }
    settings.loginCookies = std::make_shared<const std::vector<Cookie>>(std::vector<Cookie>{
        {.domain = "shop.test", .includeSubdomains = true, .name = "session", .value = "s1"},
        {.domain = "shop.test", .includeSubdomains = true, .secure = true, .name = "token", .value = "t1"},
        {.domain = "item.shop.test", .path = "/item", .name = "viewed", .value = "v1"},
        {.domain = "shop.test", .name = "hostOnly", .value = "h1"},  // the parent itself only
        {.domain = "shop.test", .includeSubdomains = true, .expires = 1000, .name = "old", .value = "o1"},
        {.domain = "other.test", .includeSubdomains = true, .name = "foreign", .value = "f1"},
        {.domain = "yangkeduo.com", .includeSubdomains = true, .name = "PDDAccessToken", .value = "p1"},
    });
    configureWeb(settings);
  }
  void TearDown() override { configureWeb(WebSettings{}); }

  std::string lastCookieHeader(const TestServer& server) const {
    std::vector<testing::RecordedRequest> requests = server.requests();
    return requests.empty() ? "(no request)" : requests.back().header("Cookie");
  }

  testing::TestAuthority authority;
  TestServer plain;
  TestServer secure{authority.issue({"item.shop.test", "other.test", "mobile.yangkeduo.com"}, "shop")};
};

// Over https only, whatever a cookie's secure flag says: a plain-http
// request, of a platform's host too, carries no login.
TEST_F(LoginCookiesTest, EachCookieGoesOnlyWhereItsRulesLetIt) {
  struct Case {
    std::string address;
    const TestServer& server;
    std::string cookies;
  };
  const Case cases[] = {
      {"https://item.shop.test/page", secure, "session=s1; token=t1"},
      {"https://item.shop.test/item/1", secure, "viewed=v1; session=s1; token=t1"},
      {"https://other.test/page", secure, "foreign=f1"},
      {"http://item.shop.test/page", plain, ""},
      {"http://item.shop.test/item/1", plain, ""},
      {"http://mobile.yangkeduo.com/goods.html?goods_id=1", plain, ""},
      {"https://mobile.yangkeduo.com/goods.html?goods_id=1", secure, "PDDAccessToken=p1"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(fetchResponse(c.address).succeeded()) << c.address;
    EXPECT_EQ(lastCookieHeader(c.server), c.cookies) << c.address;
  }
  EXPECT_TRUE(loginCookiesGoTo("https://item.shop.test/item.htm?id=1"));
  EXPECT_FALSE(loginCookiesGoTo("http://item.shop.test/item.htm?id=1"));
  EXPECT_FALSE(loginCookiesGoTo("https://elsewhere.test/"));
}

// A redirect from https to plain http leaves the login behind, on every kind
// of request.
TEST_F(LoginCookiesTest, ARedirectToPlainHttpDropsTheLogin) {
  EXPECT_TRUE(fetchResponse("https://item.shop.test/to-plain").succeeded());
  EXPECT_EQ(secure.requests().back().header("Cookie"), "session=s1; token=t1");
  EXPECT_EQ(plain.requests().back().target, "/landed");
  EXPECT_EQ(plain.requests().back().headerCount("Cookie"), 0u);
  EXPECT_TRUE(fetchInPool("https://item.shop.test/to-plain").get().succeeded());
  EXPECT_EQ(plain.requests().back().headerCount("Cookie"), 0u);
  WebExchange exchange;
  EXPECT_FALSE(webRequest("https://item.shop.test/to-plain", {}, exchange).empty());
  EXPECT_EQ(plain.requests().back().headerCount("Cookie"), 0u);
}

// Pages and pictures alike; a handle the pool reuses starts again from the
// login alone, never with what a server set on an earlier transfer.
TEST_F(LoginCookiesTest, EveryKindOfRequestCarriesTheLoginAndNothingElse) {
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(fetchInPool("https://item.shop.test/picture.jpg").get().succeeded());
    EXPECT_EQ(lastCookieHeader(secure), "session=s1; token=t1");
  }
  EXPECT_FALSE(webRequest("https://item.shop.test/request").empty());
  EXPECT_EQ(lastCookieHeader(secure), "session=s1; token=t1");

  // A request with a jar of its own sends that jar alone, in one header.
  WebExchange exchange;
  exchange.cookieJar = "mine=1";
  EXPECT_FALSE(webRequest("http://item.shop.test/jar", {}, exchange).empty());
  EXPECT_EQ(plain.requests().back().headerCount("Cookie"), 1u);
  EXPECT_EQ(lastCookieHeader(plain), "mine=1");
}

TEST(LoginCookies, NoLoginSendsNoCookie) {
  TestServer server;
  server.routes().Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Set-Cookie", "fromServer=1");
    response.set_content("ok", "text/plain");
  });
  server.start();
  configureWeb(WebSettings{});
  for (int round = 0; round < 2; ++round) EXPECT_TRUE(fetchResponse(server.origin() + "/").succeeded());
  EXPECT_EQ(server.requests().back().headerCount("Cookie"), 0u);
  EXPECT_FALSE(loginCookiesGoTo(server.origin()));
}

}  // namespace
}  // namespace ganvor
