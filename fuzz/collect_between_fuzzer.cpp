// Cuts fuzzed pages with fuzzed markers and checks the pieces.
#include <cstdlib>

#include "fuzz_input.h"
#include "text/extraction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ganvor;
  fuzz::FuzzInput input(data, size);
  const std::uint8_t flags = input.byte();
  CollectOptions options;
  options.letterCase = (flags & 1) != 0 ? LetterCase::any : LetterCase::exact;
  options.keepStartMarker = (flags & 2) != 0;
  options.keepEndMarker = (flags & 4) != 0;
  // A byte is taken for the limit only when bit 8 is set; a limit of 0 turns the length check
  // below off.
  options.maxLength = (flags & 8) != 0 ? input.byte() : 0;
  options.startPosition = input.signedByte();
  int calls = 0;
  options.betweenPieces = [&] { ++calls; };
  const std::string_view startMarker = input.text();
  const std::string_view endMarker = input.text();
  const std::string_view page = input.text();

  // The list starts non-empty so that the count check catches a call that leaves earlier entries
  // in place.
  TextList list{"stale"};
  int count = collectBetween(page, startMarker, endMarker, list, options);
  // The callback must have run at least once for each piece returned.
  if (count != list.count() || calls < count) std::abort();
  for (const Text& piece : list) {
    if (piece.empty()) std::abort();
    if (options.maxLength > 0 && textLength(piece) >= options.maxLength) std::abort();
    // Only with both markers dropped must each piece appear verbatim in the page.
    if (!options.keepStartMarker && !options.keepEndMarker && page.find(piece) == std::string_view::npos) {
      std::abort();
    }
  }
  (void)replacePairs(page, {{startMarker, endMarker}, {endMarker, startMarker}});
  (void)expandPatternWords(page);
  return 0;
}
