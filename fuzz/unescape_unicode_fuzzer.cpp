// Decodes fuzzed script literals and escapes.
#include <cstdlib>

#include "fuzz_input.h"
#include "text/unescape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ganvor;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Text decoded = unescapeUnicode(text);
  // Whatever the escapes spell, the decoded text must hold no zero byte; one found stops the run.
  if (decoded.find('\0') != Text::npos) std::abort();
  (void)fallbackUnescape(text);
  (void)hexToInteger(text.substr(0, 16));
  return 0;
}
