// A text without the blanks at either end; for UTF-8 and ASCII texts, whose
// blanks are single bytes.
#pragma once

#include <string_view>

namespace ganvor::frontend {

inline std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace ganvor::frontend
