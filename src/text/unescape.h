// Decoding of texts held as script string literals, with "\u", "%u" and "%"
// escapes, into local text.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/text.h"

namespace ganvor {

// Reads the text as the body of a single-quoted script string literal and
// resolves its escapes, then its "%" and "%u" escapes; when that gives
// nothing (the body is not a valid literal), only the characters of the "%"
// escapes are kept. Line breaks and single quotes come back as they were.
Text unescapeUnicode(std::string_view text);

// The characters that the "%" and "%u" escapes of a prepared text stand for;
// every other byte is dropped.
Text fallbackUnescape(std::string_view prepared);

// The value of a run of hexadecimal digits; any other byte counts as -2.
std::int64_t hexToInteger(std::string_view hex);

// UTF-16 code units, low byte first, up to the first zero unit, as local text.
Text wideBytesToLocal(const Bytes& bytes);

}  // namespace ganvor
