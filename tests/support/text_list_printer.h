// Lets test failures show the texts of a list.
#pragma once

#include <ostream>

#include "text/text.h"

namespace ganvor {

inline void PrintTo(const TextList& list, std::ostream* out) {
  *out << "{";
  for (const Text& text : list) *out << (&text == &*list.begin() ? "" : ", ") << '"' << text << '"';
  *out << "}";
}

}  // namespace ganvor
