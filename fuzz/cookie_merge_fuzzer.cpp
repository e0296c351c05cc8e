// Merges fuzzed cookie jars: the merged jar holds its cookies without
// spaces, none deleted and none twice, and merging nothing more leaves it
// as it is.
#include <set>

#include "fuzz_input.h"
#include "web/web_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ganvor;
  using fuzz::require;
  fuzz::FuzzInput input(data, size);
  Text jar(input.text());
  Text fresh(input.text());
  mergeCookies(jar, fresh);
  require(fresh.find(' ') == Text::npos);

  std::set<Text> seen;
  for (const Text& cookie : splitText(jar, "; ")) {
    require(cookie.find(' ') == Text::npos && rightText(cookie, 8) != "=deleted");
    require(seen.insert(cookie).second);
  }

  Text again = jar;
  Text nothing;
  mergeCookies(again, nothing);
  require(again == jar);
  return 0;
}
