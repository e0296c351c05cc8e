#include "pipeline/saved_page.h"

#include <algorithm>

#include "os/codepage.h"
#include "pipeline/link_recognition.h"
#include "text/conversion.h"
#include "text/extraction.h"

namespace ganvor {
namespace {

Bytes asBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A link as it stands in an attribute, usable as a pasted one.
Text linkFromAttribute(std::string_view link) { return withScheme(replacePairs(link, {{"&amp;", "&"}})); }

// Only a link that a platform claims gets an item address.
bool isItemLink(const PlatformTable& platforms, std::string_view link) {
  return !recognizeItemLink(platforms, link).address.empty();
}

// The link whose "//" stands at the position, with the scheme before it.
// Links stand between quotes or end at white space or a tag.
Text linkAround(std::string_view text, std::size_t slashes) {
  std::size_t start = slashes;
  for (std::string_view scheme : {"https:", "http:"}) {
    if (slashes >= scheme.size() && text.substr(slashes - scheme.size(), scheme.size()) == scheme) {
      start = slashes - scheme.size();
      break;
    }
  }
  std::size_t end = text.find_first_of("\"'<> \t\r\n\\", slashes);
  return linkFromAttribute(text.substr(start, end == std::string_view::npos ? text.size() - start : end - start));
}

}  // namespace

Bytes inPageCharset(const Bytes& page, PageCharset charset) {
  bool plainAscii = std::ranges::all_of(page, [](std::uint8_t byte) { return byte < 0x80; });
  if (plainAscii) return page;
  std::string_view bytes(reinterpret_cast<const char*>(page.data()), page.size());
  bool utf8 = os::isWellFormedUtf8(bytes);
  if (charset == PageCharset::gbk && utf8) return asBytes(utf8BytesToLocal(page));
  if (charset == PageCharset::utf8 && !utf8) return asBytes(os::localToUtf8(bytes));
  return page;
}

Text itemLinkInPage(const PlatformTable& platforms, const Bytes& page) {
  Text text = bytesToText(page);
  for (auto [start, end] :
       {std::pair{"<link rel=\"canonical\" href=\"", "\""}, std::pair{"<meta property=\"og:url\" content=\"", "\""}}) {
    Text link = linkFromAttribute(textBetween(text, start, end));
    if (isItemLink(platforms, link)) return link;
  }
  for (std::size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at + 2)) {
    Text link = linkAround(text, at);
    if (isItemLink(platforms, link)) return link;
  }
  return Text();
}

}  // namespace ganvor
