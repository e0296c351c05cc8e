// Conversions between code page 936, UTF-16 and UTF-8.
//
// They behave like the Windows converters: they never fail, malformed input
// becomes U+FFFD, and a character the target lacks becomes the target's
// default character ("?" in code page 936, U+FFFD in UTF-8 and UTF-16).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ganvor::os {

enum class CodePage {
  systemDefault = 0,  // the system's default code page, which is 936 here
  local = 936,        // GBK, the code page of every text of the system
  utf8 = 65001,
};

// How a UTF-16 text is encoded into a code page.
enum class Composition {
  keep,        // every code unit on its own
  precompose,  // a base character followed by a combining mark becomes the precomposed character
};

// Decodes bytes of a code page into UTF-16.
std::u16string toUtf16(std::string_view bytes, CodePage codePage);

// Encodes UTF-16 code units into a code page.
std::string fromUtf16(std::u16string_view units, CodePage codePage, Composition composition = Composition::keep);

// The screen and the file system speak UTF-8.
std::string localToUtf8(std::string_view local);

// UTF-8 into code page 936, as decoding into UTF-16 and encoding that would
// give it: "?" for every malformed piece and every character the code page lacks.
std::string utf8ToLocal(std::string_view utf8);

// The notice page's texts, GB18030 (a superset of code page 936), for the screen.
std::string gb18030ToUtf8(std::string_view gb18030);

// Strict about its input: any invalid or incomplete UTF-8 sequence gives
// nothing at all. A character the converter cannot carry becomes "?".
std::optional<std::string> utf8ToGb18030(std::string_view utf8);

// Whether the bytes are UTF-8 throughout: no malformed or incomplete sequence.
bool isWellFormedUtf8(std::string_view bytes);

}  // namespace ganvor::os
