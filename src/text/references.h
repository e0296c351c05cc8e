// Character references as a person reads them on a page: "&yen;", "&#165;"
// and "&#xA5;" all read "¥".
#pragma once

#include <string_view>

#include "text/text.h"

namespace ganvor {

// The text with each character reference that ends in ";" replaced by its
// character: a name of HTML's table, or a decimal or hexadecimal number. A
// no-break space becomes a plain space and the yen sign the code page's own,
// as code page 936 has neither; another character it lacks becomes "?". An
// unknown name, or a number that is no character, stays as written.
Text decodeCharacterReferences(std::string_view text);

// A title, a name or a line as a person reads it on the page: its references
// decoded, then, as a browser shows it, every run of white space made one
// space and the ends trimmed. A text without a reference to decode stays as
// the page has it.
Text textAsRead(std::string_view text);

}  // namespace ganvor
