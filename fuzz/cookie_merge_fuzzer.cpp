// Merges fuzzed cookie jars: the merged jar holds its cookies without
// spaces, none deleted and none twice, and merging nothing more into it
// brings no cookie it did not hold.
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
  // A space byte may be the second byte of a double-byte character, which stays.
  require(removeSpaces(fresh) == fresh);

  std::set<Text> seen;
  for (const Text& cookie : splitText(jar, "; ")) {
    require(removeSpaces(cookie) == cookie && rightText(cookie, 8) != "=deleted");
    require(seen.insert(cookie).second);
  }

  Text again = jar;
  Text nothing;
  mergeCookies(again, nothing);
  for (const Text& cookie : splitText(again, "; ")) require(seen.contains(cookie));
  return 0;
}
