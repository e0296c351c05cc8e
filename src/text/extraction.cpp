#include "text/extraction.h"

#include <algorithm>
#include <string>

#include "os/codepage.h"
#include "text/cp936_literal.h"

namespace ganvor {

using namespace literals;

int collectBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker, TextList& list,
                   const CollectOptions& options) {
  list.clear();
  // An empty start marker is found at the first byte from any position, so the
  // search below would never move on.
  if (startMarker.empty()) return 0;
  const int startLength = textLength(startMarker);
  int from = options.startPosition;
  for (;;) {
    int s = findText(text, startMarker, from, options.letterCase);
    if (s == -1) break;
    int t = findText(text, endMarker, s + startLength, options.letterCase);
    if (t == -1) break;
    from = s + startLength;
    Text piece = trimSpaces(midText(text, from, t - from));
    if (!piece.empty()) {
      if (options.keepStartMarker) piece.insert(0, startMarker);
      if (options.keepEndMarker) piece.append(endMarker);
      if (options.maxLength <= 0 || textLength(piece) < options.maxLength) list.append(std::move(piece));
      from = t;
    }
    if (options.betweenPieces) options.betweenPieces();
  }
  return list.count();
}

Text replacePairs(std::string_view text, std::initializer_list<ReplacementPair> pairs, const ReplaceOptions& options) {
  Text result(text);
  for (const ReplacementPair& pair : pairs) {
    result = replaceText(result, pair.find, pair.replacement, std::max(options.startPosition, 1), options.maxCount,
                         options.letterCase);
  }
  return result;
}

Text expandPatternWords(std::string_view pattern) {
  return replaceText(replaceText(pattern, "#引号"_cp936, "\""), "#换行符"_cp936, "\r\n");
}

Text decodeNumericEntities(std::string_view text) {
  TextList references = splitText(text, "&#");
  references.removeFirst();  // what stood before the first reference
  std::u16string units;
  for (const Text& reference : references) {
    char16_t unit = static_cast<char16_t>(static_cast<std::uint16_t>(textToShort(reference)));
    if (unit == 0) break;  // a reference without digits ends the text
    units.push_back(unit);
  }
  return os::fromUtf16(units, os::CodePage::local, os::Composition::precompose);
}

Text withScheme(std::string_view address) {
  return address.starts_with("//") ? joinText({"https:", address}) : Text(address);
}

Text cleanFileName(std::string_view text) {
  return replacePairs(
      text,
      {{"?", " "}, {"/", " "}, {"\\", " "}, {"|", " "}, {":", " "}, {"\"", " "}, {"*", " "}, {"<", " "}, {">", " "}});
}

}  // namespace ganvor
