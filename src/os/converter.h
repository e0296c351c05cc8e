// The system's converters behind the conversions of codepage.h, and the rules
// both systems share for the pieces those converters cannot take.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ganvor::os::detail {

enum class Encoding { local, utf8, utf16, gb18030 };

// Converts everything through the system's converter. Where a piece of the
// input is malformed or missing from the target, the target's replacement
// stands once for the bytes unconvertibleLength gives. UTF-8 input comes
// well-formed: codepage.cpp replaces its malformed pieces first, once for
// both systems.
std::string convertLeniently(std::string_view input, Encoding from, Encoding to);

std::string_view replacementIn(Encoding to);

bool isLocalTrailByte(unsigned char byte);

// How many input bytes one replacement stands for, where a piece of the
// input cannot be converted.
std::size_t unconvertibleLength(Encoding from, const char* in, std::size_t left);

// The length of the sequence at the front when it is well-formed UTF-8 (no
// overlong forms, no surrogates, nothing past U+10FFFF), or 0. With
// `incomplete`, set when the input ends inside a sequence that is
// well-formed so far.
std::size_t wellFormedUtf8Length(const unsigned char* p, std::size_t left, bool& incomplete);

// The UTF-8 input with every malformed piece made the replacement.
std::string withMalformedUtf8Replaced(std::string_view input, std::string_view replacement);

}  // namespace ganvor::os::detail
