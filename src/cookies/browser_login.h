// The seller's browser login: the cookies of a Netscape cookie file (the
// format curl, wget and the browsers' "cookies.txt" add-ons share) or of a
// browser's own store, of which the platforms' are kept for the requests.
// Cookies are secrets: nothing here writes, prints or logs one, and no
// error names a value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/cookie.h"

namespace ganvor {

// Where the login comes from: a cookie file, or a browser's profile.
struct LoginSource {
  std::string cookieFile{};  // a UTF-8 path; the source when set
  std::string browser{};     // "firefox", "chrome", "chromium" or "edge"
  std::string profile{};     // a profile's name or its folder; empty: the browser's default one

  // "BROWSER[:PROFILE]" as the seller chooses a browser: nothing, with the
  // reason, for a browser that is none of those.
  static std::optional<LoginSource> ofBrowser(std::string_view choice, std::string& why);
  // The choice again as "BROWSER[:PROFILE]", or the cookie file's path.
  std::string name() const;
};

// The browsers that can be read, as a seller names them.
inline constexpr std::string_view kBrowsers[] = {"firefox", "chrome", "chromium", "edge"};

// The browsers of kBrowsers whose profiles folder this user has, in that order.
std::vector<std::string> browsersFound();

struct CookieReading {
  std::vector<Cookie> cookies;
  std::string error;  // why the source could not be read, in words; empty when it could
};

// Every cookie of the source. A store is read from a private copy, which is
// removed before this returns.
CookieReading readCookies(const LoginSource& source);

// The cookies that go to one of the hosts or are set for a parent domain of
// one (of two labels at least, never a top-level domain): those the
// platforms' pages, services and pictures may need.
std::vector<Cookie> cookiesOfHosts(std::vector<Cookie> cookies, const std::vector<std::string_view>& hosts);

}  // namespace ganvor
