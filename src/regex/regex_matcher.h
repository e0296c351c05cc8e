// Regular expressions over local text, in the dialect of the script regular
// expression component: "." matches any character but a line feed, "\s"
// matches CR and LF, "*" is greedy, groups count from the left. Matching works
// on characters, so one "." covers one Chinese character.
#pragma once

#include <memory>
#include <string_view>

#include "text/text.h"

namespace ganvor {

struct RegexFlags {
  bool ignoreCase = true;
  bool multiline = true;  // "^" and "$" match at every line, not only at the text's ends
  bool global = true;     // every match, not only the first
};

class RegexMatcher {
 public:
  // Releases the pattern and then the matches.
  void destroy();
  // A matcher sharing this one's pattern and matches.
  RegexMatcher copy() const;
  // Sets the pattern. False when the pattern cannot be compiled, which
  // leaves no pattern set.
  bool create(std::string_view pattern, const RegexFlags& flags = {});
  // The pattern; "" when none is set.
  Text pattern() const;
  // The text with the matches replaced; the replacement may name "$1".."$99",
  // "$&", "$`", "$'" and "$$".
  Text replace(std::string_view text, std::string_view replacement) const;
  // Finds the matches in the text and returns their count.
  int execute(std::string_view text);
  int matchCount() const { return count_; }
  // The text of match i (1-based); "" beyond the matches.
  Text matchText(int i) const;
  // Group j (1-based) of match i (1-based); "" when it captured nothing.
  Text subMatchText(int i, int j) const;
  // The number of groups of the first match; 0 when nothing matched.
  int subMatchCount() const;

  struct Pattern;
  struct Matches;

 private:
  std::shared_ptr<const Pattern> regex_;
  std::shared_ptr<const Matches> matches_;
  int count_ = 0;
};

// Appends every group of every match of the pattern in the text to the list,
// match by match. The pattern may hold "#引号" for a double quote and "#换行符"
// for CR LF. The list is not emptied first. A pattern that would run too long
// on the text stops the collection where it was.
void regexCollect(std::string_view text, std::string_view pattern, TextList& list);

}  // namespace ganvor
