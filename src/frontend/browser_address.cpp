#include "frontend/browser_address.h"

#include <algorithm>
#include <cctype>

namespace ganvor::frontend {
namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() &&
         std::equal(start.begin(), start.end(), text.begin(),
                    [](char lower, char given) { return std::tolower(static_cast<unsigned char>(given)) == lower; });
}

// The host of an authority such as "user@host:port" or "[::1]:8080".
std::string_view hostOf(std::string_view authority) {
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.starts_with('[')) {
    std::size_t close = authority.find(']');
    return close == std::string_view::npos ? std::string_view() : authority.substr(1, close - 1);
  }
  std::string_view host = authority.substr(0, authority.find(':'));
  std::string_view port = authority.substr(host.size());
  if (!port.empty() && !std::all_of(port.begin() + 1, port.end(), [](char c) { return std::isdigit(c); })) return {};
  return host;
}

}  // namespace

bool mayOpenInBrowser(std::string_view utf8Address) {
  // No space, control character or backslash: the shell and browsers read those their own ways.
  if (std::any_of(utf8Address.begin(), utf8Address.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F || c == '\\';
      })) {
    return false;
  }
  std::string_view rest;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (startsWithIgnoringCase(utf8Address, scheme)) rest = utf8Address.substr(scheme.size());
  }
  return !hostOf(rest.substr(0, rest.find_first_of("/?#"))).empty();
}

}  // namespace ganvor::frontend
