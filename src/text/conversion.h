// Percent-decoding and the UTF-8 conversions that bring UTF-8 pages into
// code page 936.
#pragma once

#include <string>
#include <string_view>

#include "os/codepage.h"
#include "text/text.h"

namespace ganvor {

// Resolves every "%" escape byte by byte; with `fromUtf8`, the decoded bytes
// are then read as UTF-8 and converted to local text.
Text percentDecode(std::string_view text, bool fromUtf8);

// The UTF-8 text up to its first zero byte as local text.
Text utf8ToLocal(std::string_view text);

// The UTF-8 bytes as local text; a zero byte ends the text.
Text utf8BytesToLocal(const Bytes& bytes);

// The text up to its first zero byte, decoded into UTF-16.
std::u16string multiByteToUtf16(std::string_view text, os::CodePage codePage = os::CodePage::utf8);

// The UTF-16 units up to the first zero unit, encoded into a code page.
Text utf16ToMultiByte(std::u16string_view units, os::CodePage codePage = os::CodePage::systemDefault);

}  // namespace ganvor
