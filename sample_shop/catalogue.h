// The items of the sample shop and the pages that show them, written as the
// platforms write theirs: the same markers, the same encodings.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ganvor::sample {

struct Variant {
  std::string picture;  // a picture name of the shop, such as "t1-v1.jpg"
  std::string name;
};

struct SampleItem {
  std::string title;
  std::string shop;
  std::string sellingPoint;
  std::vector<std::string> mainPictures;
  std::vector<Variant> variants;
  std::vector<std::pair<std::string, std::string>> attributes;  // name, value as the page writes them
  std::vector<std::string> detailPictures;
  std::vector<std::string> customAreaPictures;  // Tmall only
};

// A page as it goes on the wire: its bytes and its content type.
struct Page {
  std::string body;
  std::string contentType;
  std::size_t breaksAfter = 0;  // the connection breaks after this many bytes; 0: the whole page goes out
};

// The page for a host and target (path and query), or nothing when the shop
// has no such page. POST bodies matter for the description services.
std::optional<Page> samplePage(const std::string& host, const std::string& path, const std::string& query);

// The address of a picture of the shop, without its scheme.
std::string pictureAddress(const std::string& picture);

// The large offer, with a link to it: 40 main pictures, 40 variants and 200
// description pictures of about 100 KB each.
struct LargeOffer {
  std::string link;
  SampleItem item;
};
LargeOffer largeOffer();

// One link of every kind of item the shop sells, as a seller would paste it.
struct SampleLink {
  std::string what;
  std::string link;
};
std::vector<SampleLink> sampleLinks();

}  // namespace ganvor::sample
