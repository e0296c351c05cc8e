// Decodes fuzzed percent escapes and UTF-8 bytes.
#include <cstdlib>

#include "fuzz_input.h"
#include "text/conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ganvor;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Every escape consumes three bytes and gives at most one.
  if (percentDecode(text, false).size() > text.size()) std::abort();
  Text local = percentDecode(text, true);
  if (local.find('\0') != Text::npos) std::abort();
  if (utf8BytesToLocal(Bytes(data, data + size)) != utf8ToLocal(text)) std::abort();
  // Straight from UTF-8 and by way of UTF-16, the same text comes out.
  if (utf8ToLocal(text) != utf16ToMultiByte(multiByteToUtf16(text), os::CodePage::local)) std::abort();
  (void)utf16ToMultiByte(multiByteToUtf16(text, os::CodePage::local), os::CodePage::utf8);
  return 0;
}
