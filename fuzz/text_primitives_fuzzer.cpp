// Compares the text primitives with plain restatements of their rules that
// walk the text one character at a time, and checks what every result must
// satisfy.
#include "fuzz_input.h"
#include "text/extraction.h"
#include "text/references.h"
#include "text/text.h"

namespace {

using namespace ganvor;
using fuzz::require;

// Only ASCII 'a' to 'z' are folded, 'a' (97) to 'A' (65); every other byte, including those of
// double-byte characters, is compared as it is.
char folded(char c, bool ignoreCase) { return ignoreCase && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The caller must keep i + sub.size() within the text; the comparison is byte by byte.
bool matchesAt(std::string_view text, std::size_t i, std::string_view sub, bool ignoreCase) {
  for (std::size_t k = 0; k < sub.size(); ++k) {
    if (folded(text[i + k], ignoreCase) != folded(sub[k], ignoreCase)) return false;
  }
  return true;
}

// A byte of 0x80 or more is taken as the first of a two-byte character, so the scan never starts a
// match on its second byte; when such a byte is last the result passes text.size(), which the
// callers bound.
std::size_t nextCharacter(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) >= 0x80 ? i + 2 : i + 1;
}

// start is 1-based and anything below 2 means the first byte; the result is 1-based or -1. An
// empty sub gives 1 even from a later start: "abc", "", start 2 returns 1.
int slowFind(std::string_view text, std::string_view sub, int start, bool ignoreCase) {
  std::size_t s = start > 1 ? static_cast<std::size_t>(start) - 1 : 0;
  if (s >= text.size()) return -1;
  if (sub.empty()) return 1;
  for (std::size_t i = s; i + sub.size() <= text.size(); i = nextCharacter(text, i)) {
    if (matchesAt(text, i, sub, ignoreCase)) return static_cast<int>(i) + 1;
  }
  return -1;
}

// Copies the first start-1 bytes unchanged, then replaces up to maxCount matches (negative: all);
// scanning resumes after each match, so "aaa" with "aa" to "b" gives "ba".
Text slowReplace(std::string_view text, std::string_view sub, std::string_view replacement, int start, int maxCount,
                 bool caseSensitive) {
  std::size_t s = start > 1 ? static_cast<std::size_t>(start) - 1 : 0;
  if (text.empty() || sub.empty() || s >= text.size()) return Text(text);
  Text out(text.substr(0, s));
  std::size_t i = s;
  int count = 0;
  while (i + sub.size() <= text.size() && (maxCount < 0 || count < maxCount)) {
    if (matchesAt(text, i, sub, !caseSensitive)) {
      out.append(replacement);
      i += sub.size();
      ++count;
    } else {
      // The clamp keeps a trailing lead byte from stepping past the end.
      std::size_t next = std::min(nextCharacter(text, i), text.size());
      out.append(text.substr(i, next - i));
      i = next;
    }
  }
  // Appends whatever is left once the limit is reached or too few bytes remain to match.
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ganvor::fuzz::FuzzInput input(data, size);
  const std::uint8_t flags = input.byte();
  const int start = input.signedByte();
  // C++ remainder keeps the sign, so a byte read as -7 gives -3.
  const int maxCount = input.signedByte() % 4;  // -3..3; negative means no limit
  const std::string_view text = input.text();
  const std::string_view sub = input.text();
  const std::string_view other = input.text();
  const bool ignoreCase = (flags & 1) != 0;
  const LetterCase letterCase = ignoreCase ? LetterCase::any : LetterCase::exact;

  int found = findText(text, sub, start, letterCase);
  // The fast search must match the plain one exactly, including -1 and the empty-sub case.
  require(found == slowFind(text, sub, start, ignoreCase));
  require(replaceText(text, sub, other, start, maxCount, letterCase) ==
          slowReplace(text, sub, other, start, maxCount, !ignoreCase));

  TextList pieces = splitText(text, sub, maxCount);
  // Only an unlimited split with a non-empty separator and text is checked.
  if (maxCount < 0 && !sub.empty() && !text.empty()) {
    // Joining the pieces gives the text back, but for a separator at its end.
    Text joined;
    for (const Text& piece : pieces) {
      // Addresses are compared, so equal pieces still get the separator before every piece but the
      // first.
      if (&piece != &*pieces.begin()) joined += sub;
      joined += piece;
    }
    require(joined == text || joined + Text(sub) == text);
  }

  Text trimmed = trimSpaces(text);
  // Trimming must only cut from the ends, leaving a substring of the text.
  require(text.find(trimmed) != std::string_view::npos);
  require(trimSpaces(trimmed) == trimmed);
  require(removeSpaces(text).size() <= text.size());
  require(upperCase(text).size() == text.size());
  // Cleaning a file name must keep its byte count.
  require(cleanFileName(text).size() == text.size());

  Text between = textBetween(text, sub, other, start);
  require(between.empty() || text.find(between) != std::string_view::npos);
  require(midText(text, start, maxCount).size() <= text.size());
  require(leftText(text, start).size() <= text.size());
  require(rightText(text, start).size() <= text.size());

  (void)textToInt(text);
  (void)textToShort(text);
  (void)textToNumber(text);
  (void)truncateToInt(textToNumber(text));
  (void)floorToInt(textToNumber(text));
  (void)compareText(text, sub, letterCase);
  (void)decodeNumericEntities(text);
  // textAsRead is run on the raw text, not on the entity-decoded one above.
  Text read = textAsRead(text);
  // Decoding never lengthens a text: a reference is never shorter than its character.
  require(read.size() <= text.size());
  return 0;
}
