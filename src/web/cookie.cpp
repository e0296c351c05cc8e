#include "web/cookie.h"

#include <algorithm>

namespace ganvor {

bool cookieGoesTo(const Cookie& cookie, std::string_view host) {
  if (host == cookie.domain) return true;
  return cookie.includeSubdomains && host.size() > cookie.domain.size() && host.ends_with(cookie.domain) &&
         host[host.size() - cookie.domain.size() - 1] == '.';
}

bool anyCookieGoesTo(const std::vector<Cookie>& cookies, std::string_view host) {
  return std::ranges::any_of(cookies, [host](const Cookie& cookie) { return cookieGoesTo(cookie, host); });
}

}  // namespace ganvor
