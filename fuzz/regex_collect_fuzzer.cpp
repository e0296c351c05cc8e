// Runs fuzzed patterns over fuzzed pages. The match limit must end every run.
#include <cstdlib>

#include "fuzz_input.h"
#include "regex/regex_matcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ganvor;
  fuzz::FuzzInput input(data, size);
  const std::string_view pattern = input.text();
  const std::string_view page = input.text();
  TextList list{"kept"};
  regexCollect(page, pattern, list);
  if (list.count() == 0 || list.at(1) != "kept") std::abort();

  RegexMatcher matcher;
  if (matcher.create(pattern, {.ignoreCase = false, .multiline = true, .global = true})) {
    (void)matcher.execute(page);
    (void)matcher.replace(page, "[$1$&$$]");
  }
  return 0;
}
