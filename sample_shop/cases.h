// The cases of the sample shop: one folder each under tests/data, holding
//   link          the link a seller pastes
//   serves        one line per body the shop serves for the case:
//                   METHOD HOST/TARGET FILE CONTENT-TYPE [cut-at=TEXT] [behind-script=BYTES]
//                                                        [redirect-to=ADDRESS] [to-the-close]
//                                                        [with-cookie=NAME=VALUE]
//                 TARGET is the path with its query, or for a POST with its
//                 body in place of the query; FILE, raw bytes in the
//                 platform's encoding, is named from the case's folder (and
//                 may be another case's);
//                 cut-at breaks the connection where the text first stands,
//                 behind-script puts a script comment of that many bytes in
//                 front of the body, redirect-to answers with a redirect there,
//                 to-the-close sends the body without a length and ends it by
//                 closing the connection, over HTTPS without TLS's close_notify;
//                 with-cookie serves the body only to a request that carries
//                 the cookie (a seller's login), a later line the others
//   saved.htm     a page the seller saved from the browser and opens instead
//                 of the link's page (then the link, when given, is the one
//                 in the link box)
//   expect        what the download leaves, "key: value" a line (UTF-8):
//                   what     a sample item of that name, one of the demo's links
//                   shop, title, status   the row's cells at the end
//                   preview  the shop's picture the preview shows
//                   picture  PICTURE PATH: the file under the download directory is that picture
//                   failed   WHAT: REASON: a file not written, its reason starting so
//   tree          every folder (ending in "/") and file under the download directory
//   属性文本.txt  the attribute text file as written
// The pictures themselves are drawn by the shop (pictures.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ganvor::sample {

// A body as it goes on the wire.
struct Page {
  std::string body;
  std::string contentType;
  std::size_t breaksAfter = 0;  // the connection breaks after this many bytes; 0: the whole page goes out
  std::string redirectTo;       // when set, the answer is a redirect there
  bool endsAtClose = false;     // no length: the connection closed, without TLS's close_notify, ends it
  std::string cookie;           // "NAME=VALUE" the request must carry for this body; empty: none
};

struct ServedBody {
  std::string method;
  std::string target;  // host, path and query (or body)
  Page page;           // read once, with its options applied
};

struct Case {
  std::string name;  // the folder's name
  std::string link;
  std::vector<ServedBody> served;
  std::vector<std::pair<std::string, std::string>> expected;  // in the order written
  std::vector<std::string> tree;
  std::optional<std::string> attributeText;
  std::optional<std::string> savedPage;

  // The value of the first expectation of the key, or "".
  std::string expectation(const std::string& key) const;
  // The values of every expectation of the key, in order.
  std::vector<std::string> expectations(const std::string& key) const;
};

// Every case, in the order of the folders' names; read once.
const std::vector<Case>& sampleCases();

// The case of the folder; a name that is none throws.
const Case& sampleCase(const std::string& name);

// The body the shop serves for the method and target (host, path and query,
// or for a POST the body in place of the query) to a request with that
// Cookie header, or nothing.
std::optional<Page> samplePage(const std::string& method, const std::string& target, const std::string& cookies);

// The address of a picture of the shop, without its scheme.
std::string pictureAddress(const std::string& picture);

// One link of every sample item, as a seller would paste it.
struct SampleLink {
  std::string what;
  std::string link;
};
std::vector<SampleLink> sampleLinks();

// The large offer, for the benchmark: its link and its pictures, box by box
// (40 main pictures, 40 variants and 200 description pictures of about 100 KB each).
struct LargeOffer {
  std::string link;
  std::vector<std::string> pages;  // the offer page and its description: host, path and query
  std::vector<std::vector<std::string>> pictures;
};
LargeOffer largeOffer();

}  // namespace ganvor::sample
