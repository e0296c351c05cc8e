/*
 * Decides by domain alone whether cookies reach a host; path, secure flag and expiry are not
 * checked here.
 */
#include "web/cookie.h"

#include <algorithm>

namespace ganvor {

bool isSubdomainOf(std::string_view host, std::string_view domain) {
  // The dot check keeps a host such as badtaobao.com from counting as under taobao.com.
  return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

bool anyCookieGoesTo(const std::vector<Cookie>& cookies, std::string_view host) {
  return std::ranges::any_of(cookies, [host](const Cookie& cookie) {
    return host == cookie.domain || (cookie.includeSubdomains && isSubdomainOf(host, cookie.domain));
  });
}

}  // namespace ganvor
