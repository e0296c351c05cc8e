// Reads fuzzed pages as a seller's saved ones: whatever the file holds, a
// page meant for a UTF-8 platform comes out as valid UTF-8, and the link the
// page is said to name is one the platform table takes. Then every field
// each platform reads from a page's data is read from it, so a data block
// that is cut, malformed or nested without end is met too.
#include "fuzz_input.h"
#include "os/codepage.h"
#include "pipeline/link_recognition.h"
#include "pipeline/page_data.h"
#include "pipeline/saved_page.h"
#include "platforms/platform_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ganvor;
  using fuzz::require;
  const Bytes page(data, data + size);
  const Bytes utf8 = inPageCharset(page, PageCharset::utf8);
  require(os::utf8ToGb18030(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size())).has_value());
  inPageCharset(page, PageCharset::gbk);
  const Text link = itemLinkInPage(platformTable(), page);
  require(link.empty() || !recognizeItemLink(platformTable(), link).address.empty());
  for (const Platform& platform : platformTable()) {
    const Text text = platform.readPage(inPageCharset(page, platform.pageCharset));
    PageData pageData(text);
    for (const auto& [field, cuts] : platform.alternates) {
      for (const AlternateCut& cut : cuts) {
        if (cut.data.block) pageData.values(cut.data);
      }
    }
  }
  return 0;
}
