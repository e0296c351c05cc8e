// Compound extraction steps that turn a page into lists and names.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "text/text.h"

namespace ganvor {

struct CollectOptions {
  LetterCase letterCase = LetterCase::exact;
  int maxLength = 0;  // a piece of this many bytes or more is dropped; 0 keeps every piece
  bool keepStartMarker = false;
  bool keepEndMarker = false;
  int startPosition = 0;
  // Runs between pieces, so that a window can process its pending events
  // while a long page is being cut.
  std::function<void()> betweenPieces;
};

// Empties the list, then appends every non-empty piece (spaces trimmed) found
// between a start marker and the next end marker; returns the list's count.
int collectBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker, TextList& list,
                   const CollectOptions& options = {});

struct ReplacementPair {
  std::string_view find;
  std::string_view replacement;
};

struct ReplaceOptions {
  int maxCount = kNoLimit;  // per pair
  int startPosition = 0;
  LetterCase letterCase = LetterCase::any;
};

// Applies the pairs one after the other, each to the result of the previous one.
Text replacePairs(std::string_view text, std::initializer_list<ReplacementPair> pairs,
                  const ReplaceOptions& options = {});

// "#引号" becomes a double quote and "#换行符" becomes CR LF.
Text expandPatternWords(std::string_view pattern);

// A run of decimal character references such as "&#65;&#66;" as local text.
Text decodeNumericEntities(std::string_view text);

// A protocol-relative address, as pages write them, completed with
// "https:"; any other as it is.
Text withScheme(std::string_view address);

// The text with ? / \ | : " * < > each turned into a space, usable as one
// folder or file name; its length in bytes is unchanged.
Text cleanFileName(std::string_view text);

}  // namespace ganvor
