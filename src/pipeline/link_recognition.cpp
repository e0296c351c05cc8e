/*
 * Both functions go through the table in order and ask each platform's claims test about the link.
 */
#include "pipeline/link_recognition.h"

namespace ganvor {

ItemLink recognizeItemLink(const PlatformTable& platforms, std::string_view link) {
  ItemLink found;
  for (const Platform& platform : platforms) {
    // There is no break, so the last claiming platform decides; when none claims the link, both
    // fields stay empty.
    if (platform.claims(link)) found = platform.itemLink(link);
  }
  return found;
}

const Platform* platformOf(const PlatformTable& platforms, std::string_view link) {
  for (const Platform& platform : platforms) {
    if (platform.claims(link)) return &platform;
  }
  return nullptr;
}

}  // namespace ganvor
