/*
 * Reads the sample shop's case folders into memory once and answers every lookup from that one
 * list. sampleCases builds it lazily on first call: each subfolder of GANVOR_CASES_DIR, sorted by
 * name, becomes a Case read from its link, serves, expect and tree files plus the optional
 * attribute text and saved page. Each serves line is parsed into a ServedBody whose Page already
 * has its options applied. sampleCase, samplePage, sampleLinks and largeOffer all search that
 * list, so a body or link is found in folder order, then line order.
 */
#include "cases.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "support/folder_tree.h"

namespace ganvor::sample {
namespace {

namespace fs = std::filesystem;

// A missing file gives no lines rather than an error, and blank lines are dropped, so a trailing
// newline adds nothing.
std::vector<std::string> linesOf(const fs::path& file) {
  std::vector<std::string> lines;
  if (!fs::exists(file)) return lines;
  std::istringstream in(testing::contentOf(file));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// A file the case names must be there: a case that serves nothing where it
// means to would pass for a missing page.
ServedBody servedBody(const fs::path& folder, const std::string& line) {
  std::istringstream words(line);
  ServedBody served;
  std::string file;
  // The first four whitespace-separated words are fixed; whatever follows is read below as
  // options.
  words >> served.method >> served.target >> file >> served.page.contentType;
  if (!fs::exists(folder / file)) throw std::runtime_error("sample shop: no file " + (folder / file).string());
  served.page.body = testing::contentOf(folder / file);
  std::string cutAt;
  for (std::string option; words >> option;) {
    if (option.starts_with("behind-script=")) {
      served.page.body.insert(0, "<script>/*" + std::string(std::stoul(option.substr(14)), 'x') + "*/</script>");
    }
    if (option.starts_with("cut-at=")) cutAt = option.substr(7);
    if (option.starts_with("redirect-to=")) served.page.redirectTo = option.substr(12);
    if (option == "to-the-close") served.page.endsAtClose = true;
    if (option.starts_with("with-cookie=")) served.page.cookie = option.substr(12);
  }
  // Searched only after every option is applied, so the offset counts any script put in front,
  // whatever order the options are written in.
  if (!cutAt.empty()) served.page.breaksAfter = served.page.body.find(cutAt);
  return served;
}

Case readCase(const fs::path& folder) {
  Case c;
  c.name = folder.filename().string();
  std::vector<std::string> link = linesOf(folder / "link");
  c.link = link.empty() ? "" : link.front();
  for (const std::string& line : linesOf(folder / "serves")) c.served.push_back(servedBody(folder, line));
  for (const std::string& line : linesOf(folder / "expect")) {
    std::size_t colon = line.find(": ");
    // Only the first ": " splits, so "failed: a: b" keeps "a: b" as its value; a line without ": "
    // becomes a key with an empty value.
    c.expected.emplace_back(line.substr(0, colon), colon == std::string::npos ? "" : line.substr(colon + 2));
  }
  c.tree = linesOf(folder / "tree");
  if (fs::exists(folder / "属性文本.txt")) c.attributeText = testing::contentOf(folder / "属性文本.txt");
  if (fs::exists(folder / "saved.htm")) c.savedPage = testing::contentOf(folder / "saved.htm");
  return c;
}

std::vector<std::string> numbered(const std::string& prefix, int count) {
  std::vector<std::string> names;
  // numbered("p", 2) gives "p1.jpg" and "p2.jpg".
  for (int n = 1; n <= count; ++n) names.push_back(prefix + std::to_string(n).append(".jpg"));
  return names;
}

}  // namespace

// Returns "" both for a missing key and for a key written with an empty value.
std::string Case::expectation(const std::string& key) const {
  std::vector<std::string> values = expectations(key);
  return values.empty() ? "" : values.front();
}

std::vector<std::string> Case::expectations(const std::string& key) const {
  std::vector<std::string> values;
  for (const auto& [written, value] : expected) {
    if (written == key) values.push_back(value);
  }
  return values;
}

// Never destroyed: the shop's servers may still answer while a program ends.
const std::vector<Case>& sampleCases() {
  // The lambda runs once, on the first call; only directories count, and they are sorted so the
  // order does not hang on how the file system lists them.
  static const auto* cases = new std::vector<Case>([] {
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(GANVOR_CASES_DIR)) {
      if (entry.is_directory()) folders.push_back(entry.path());
    }
    std::ranges::sort(folders);
    std::vector<Case> read;
    for (const fs::path& folder : folders) read.push_back(readCase(folder));
    return read;
  }());
  return *cases;
}

const Case& sampleCase(const std::string& name) {
  auto found = std::ranges::find(sampleCases(), name, &Case::name);
  if (found == sampleCases().end()) throw std::runtime_error("sample shop: no case " + name);
  return *found;
}

std::optional<Page> samplePage(const std::string& method, const std::string& target, const std::string& cookies) {
  auto carries = [&cookies](const std::string& cookie) {
    // Wrapping both sides in "; " and ";" matches only whole entries: with cookies "a=1; b=2", ";
    // b=2;" is found in "; a=1; b=2;", but "xa=1" would not match "a=1". An empty required cookie
    // matches any request.
    return cookie.empty() || ("; " + cookies + ";").find("; " + cookie + ";") != std::string::npos;
  };
  for (const Case& c : sampleCases()) {
    for (const ServedBody& served : c.served) {
      // The first matching body wins, so an earlier case or line shadows a later one with the same
      // method, target and cookie.
      if (served.method == method && served.target == target && carries(served.page.cookie)) return served.page;
    }
  }
  return std::nullopt;
}

std::string pictureAddress(const std::string& picture) { return "//img.alicdn.com/sample/" + picture; }

std::vector<SampleLink> sampleLinks() {
  std::vector<SampleLink> links;
  for (const Case& c : sampleCases()) {
    // Cases without a "what" expectation are left out.
    if (std::string what = c.expectation("what"); !what.empty()) links.push_back({what, c.link});
  }
  return links;
}

// The names its page lists, from tests/data/3999-large-offer.
LargeOffer largeOffer() {
  const auto& cases = sampleCases();
  auto found = std::ranges::find(cases, "3999-large-offer", &Case::name);
  // The picture names are built whether or not the case exists; without it, link and pages stay
  // empty.
  LargeOffer offer{{}, {}, {numbered("big-a3999-m", 40), numbered("big-a3999-v", 40), numbered("big-a3999-d", 200)}};
  if (found == cases.end()) return offer;
  offer.link = found->link;
  for (const ServedBody& served : found->served) offer.pages.push_back(served.target);
  return offer;
}

}  // namespace ganvor::sample
