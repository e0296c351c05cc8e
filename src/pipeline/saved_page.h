// Item pages the seller saved from the browser and hands over as files.
#pragma once

#include "pipeline/platform.h"
#include "text/text.h"

namespace ganvor {

// The page in the charset the platform writes its pages in. Browsers often
// store a page as UTF-8 while it still declares the charset it came in, and
// the platforms serve today's pages in UTF-8, so the bytes themselves
// decide: valid UTF-8 with a byte of 0x80 or more is UTF-8, anything else
// with such a byte is code page 936.
Bytes inPageCharset(const Bytes& page, PageCharset charset);

// The item link a saved page names: its canonical address, then its own
// address for sharing, then the first link of an item of the table's
// platforms that stands in it. Empty when it names none.
Text itemLinkInPage(const PlatformTable& platforms, const Bytes& page);

}  // namespace ganvor
