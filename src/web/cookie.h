// A cookie of the seller's browser login, as cookie files and browsers'
// stores hold it. Its value is a secret: held in memory only, never written
// or shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ganvor {

struct Cookie {
  std::string domain;              // lower case, without a leading dot
  bool includeSubdomains = false;  // a domain cookie (".taobao.com"), not a host-only one
  std::string path = "/";
  bool secure = false;  // sent over https only
  bool httpOnly = false;
  std::int64_t expires = 0;  // seconds since 1970; 0: ends with the browser's session
  std::string name;
  std::string value;
};

// Whether the host lies under the domain, such as item.taobao.com under
// taobao.com; a name is not under itself.
bool isSubdomainOf(std::string_view host, std::string_view domain);

// Whether any of the cookies goes to the host by its domain: the host
// itself, or for a domain cookie a host under it.
bool anyCookieGoesTo(const std::vector<Cookie>& cookies, std::string_view host);

}  // namespace ganvor
