// The value of one hexadecimal digit as the escape decoders read it.
#pragma once

#include <string_view>

#include "text/text.h"

namespace ganvor {

// The 1-based position of `digit` in "0123456789ABCDEF", minus one: 0 to 15
// for a digit, -2 for any other byte, and 0 for the empty text (the empty
// text is found at the first position).
inline int hexDigitValue(std::string_view digit) { return findText("0123456789ABCDEF", digit) - 1; }

}  // namespace ganvor
