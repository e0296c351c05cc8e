/*
 * Compiles a pattern given in local text into a PCRE2 program held by a shared Pattern, then runs
 * it over local text converted to UTF-8. The scan is done by forEachMatch, which feeds the spans
 * of each match to a callback. replace uses it to rebuild the text, and execute uses it to fill a
 * shared Matches list that matchText, subMatchText and subMatchCount then read with 1-based
 * indexes. create must come before replace or execute, and each execute replaces the results of
 * the one before. Every search runs under a backtracking limit and a bounded JIT stack.
 */
#include "regex/regex_matcher.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <functional>
#include <string>
#include <vector>

#include "os/codepage.h"
#include "text/conversion.h"
#include "text/extraction.h"

namespace ganvor {

// Backtracking steps one search may take before it gives up. A well-formed
// page needs a tiny fraction of this; a hostile one stops here instead of
// holding the window.
constexpr std::uint32_t kMatchLimit = 10'000'000;
// The JIT stack may grow to 4 MiB; forEachMatch starts it at 32 KiB.
constexpr std::size_t kJitStackLimit = std::size_t{4} << 20;

// Owns the compiled program and frees it when destroyed. Copying is deleted so that the program
// has one owner, and matchers reach it through a shared_ptr to const, so matchers made by copy()
// all use the same program.
struct RegexMatcher::Pattern {
  Text source;
  pcre2_code* code = nullptr;
  // When false, forEachMatch stops after the first match.
  bool global = true;

  Pattern(Text text, pcre2_code* compiled, bool isGlobal) : source(std::move(text)), code(compiled), global(isGlobal) {}
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  ~Pattern() { pcre2_code_free(code); }
};

// The results of one execute: for each match, its text and one entry per capture group of the
// pattern, all in local text.
struct RegexMatcher::Matches {
  struct Match {
    Text value;
    std::vector<Text> groups;
  };
  std::vector<Match> items;
};

namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using MatchData = std::unique_ptr<pcre2_match_data, Deleter<pcre2_match_data, pcre2_match_data_free>>;
using MatchContext = std::unique_ptr<pcre2_match_context, Deleter<pcre2_match_context, pcre2_match_context_free>>;
using JitStack = std::unique_ptr<pcre2_jit_stack, Deleter<pcre2_jit_stack, pcre2_jit_stack_free>>;
using CompileContext =
    std::unique_ptr<pcre2_compile_context, Deleter<pcre2_compile_context, pcre2_compile_context_free>>;

// Returns the byte length of the character at offset by counting the continuation bytes after it.
// A three-byte character gives 3, and an ASCII byte gives 1.
std::size_t utf8CharacterLength(std::string_view utf8, std::size_t offset) {
  std::size_t length = 1;
  while (offset + length < utf8.size() && (static_cast<unsigned char>(utf8[offset + length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

// One match as offsets into the UTF-8 subject; a group that took no part is
// PCRE2_UNSET.
struct Span {
  PCRE2_SIZE begin;
  PCRE2_SIZE end;
  bool isSet() const { return begin != PCRE2_UNSET; }
};

// Calls `onMatch` with the spans of the whole match and its groups, for the
// first match or, with a global pattern, for every match from left to right.
// After an empty match the search goes on one character further. An error of
// the engine (the match limit among them) ends the search where it was.
void forEachMatch(const RegexMatcher::Pattern& pattern, std::string_view subject,
                  const std::function<void(const std::vector<Span>&)>& onMatch) {
  // Match data, context and JIT stack are made anew on each call, so concurrent searches with one
  // shared Pattern share no match state.
  MatchData data(pcre2_match_data_create_from_pattern(pattern.code, nullptr));
  MatchContext context(pcre2_match_context_create(nullptr));
  JitStack jitStack(pcre2_jit_stack_create(std::size_t{32} << 10, kJitStackLimit, nullptr));
  // A missing JIT stack is tolerated: PCRE2 then uses its default one.
  if (!data || !context) return;
  pcre2_set_match_limit(context.get(), kMatchLimit);
  if (jitStack) pcre2_jit_stack_assign(context.get(), nullptr, jitStack.get());

  const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
  std::vector<Span> spans;
  // The bound includes subject.size(), so a pattern that can match empty also matches once at the
  // very end.
  for (PCRE2_SIZE offset = 0; offset <= subject.size();) {
    int found = pcre2_match(pattern.code, bytes, subject.size(), offset, PCRE2_NO_UTF_CHECK, data.get(), context.get());
    // Zero means the ovector was too small, and a negative result means no match or an engine
    // error. Both end the search.
    if (found <= 0) return;
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
    // Every pair is first reset to unset, and only the first `found` pairs are filled. Groups
    // above the highest one that took part therefore read as unset.
    spans.assign(pcre2_get_ovector_count(data.get()), Span{PCRE2_UNSET, PCRE2_UNSET});
    for (std::size_t k = 0; k < static_cast<std::size_t>(found); ++k) spans[k] = {vector[2 * k], vector[2 * k + 1]};
    onMatch(spans);
    if (!pattern.global) return;
    PCRE2_SIZE next = vector[1];
    // Covers an empty match and a match that ends at or before the search start. Without the step
    // forward, the same offset would be searched forever.
    if (next <= vector[0] || next <= offset) {
      if (offset >= subject.size()) return;
      // Example: pattern "x*" on "ab" matches empty at 0, 1 and 2. After each match the offset
      // moves one character on, and at offset 2 the size check ends the loop, which gives three
      // matches.
      next = std::max(next, offset) + utf8CharacterLength(subject, std::max(next, offset));
    }
    offset = next;
  }
}

// Unset groups give "". So does a span whose end lies before its begin, which \K inside a
// lookahead can produce.
Text localPiece(std::string_view subject, const Span& span) {
  return span.isSet() && span.end >= span.begin ? utf8ToLocal(subject.substr(span.begin, span.end - span.begin))
                                                : Text();
}

// Appends the replacement for one match, resolving its "$" forms.
void appendReplacement(std::string& out, std::string_view replacement, std::string_view subject,
                       const std::vector<Span>& spans, int groupCount) {
  auto piece = [&](const Span& span) {
    return span.isSet() ? subject.substr(span.begin, span.end - span.begin) : std::string_view();
  };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    char next = i + 1 < replacement.size() ? replacement[i + 1] : '\0';
    // A "$" at the very end of the replacement is copied as it is.
    if (replacement[i] != '$' || next == '\0') {
      out += replacement[i];
    } else if (next == '$') {
      out += '$';
      ++i;
    } else if (next == '&') {
      out += piece(spans[0]);
      ++i;
    } else if (next == '`') {
      out += subject.substr(0, spans[0].begin);
      ++i;
    } else if (next == '\'') {
      out += subject.substr(spans[0].end);
      ++i;
    } else if (isDigit(next)) {
      // Two digits are tried first, then one. With 3 groups, "$12" gives group 1 followed by a
      // literal "2". With 12 groups it gives group 12. "$0" is copied literally.
      int one = next - '0';
      char second = i + 2 < replacement.size() ? replacement[i + 2] : '\0';
      int two = isDigit(second) ? one * 10 + (second - '0') : -1;
      if (two >= 1 && two <= groupCount) {
        out += piece(spans[static_cast<std::size_t>(two)]);
        i += 2;
      } else if (one >= 1 && one <= groupCount) {
        out += piece(spans[static_cast<std::size_t>(one)]);
        ++i;
      } else {
        out += '$';
      }
    } else {
      out += '$';
    }
  }
}

// If the query fails, count stays 0 and the pattern is treated as having no groups.
int groupCountOf(const pcre2_code* code) {
  std::uint32_t count = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
  return static_cast<int>(count);
}

}  // namespace

void RegexMatcher::destroy() {
  regex_.reset();
  matches_.reset();
}

// The copy shares both shared_ptrs. A later execute on either matcher swaps in a new Matches, so
// the other matcher keeps the old results.
RegexMatcher RegexMatcher::copy() const { return *this; }

bool RegexMatcher::create(std::string_view pattern, const RegexFlags& flags) {
  // Everything is cleared before compiling, so a failed create leaves an empty matcher.
  matches_.reset();
  regex_.reset();
  count_ = 0;
  std::uint32_t options = PCRE2_UTF | PCRE2_NO_UTF_CHECK | PCRE2_ALT_BSUX | PCRE2_NEVER_BACKSLASH_C;
  if (flags.ignoreCase) options |= PCRE2_CASELESS;
  // Without multiline, DOLLAR_ENDONLY keeps "$" from matching before a final line feed.
  options |= flags.multiline ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;

  CompileContext context(pcre2_compile_context_create(nullptr));
  if (!context) return false;
  // Only LF counts as a newline, so "." still matches a CR.
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
  std::string utf8 = os::localToUtf8(pattern);
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), options, &error,
                                   &errorOffset, context.get());
  if (code == nullptr) return false;
  // The result is ignored: when JIT compilation fails, pcre2_match runs the interpreter.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // falls back to the interpreter where JIT is missing
  // The source is kept as it was given, in local text and not in UTF-8, for pattern().
  regex_ = std::make_shared<const Pattern>(Text(pattern), code, flags.global);
  return true;
}

Text RegexMatcher::pattern() const { return regex_ ? regex_->source : Text(); }

Text RegexMatcher::replace(std::string_view text, std::string_view replacement) const {
  if (!regex_) return Text(text);
  std::string subject = os::localToUtf8(text);
  std::string utf8Replacement = os::localToUtf8(replacement);
  int groupCount = groupCountOf(regex_->code);
  std::string out;
  std::size_t copied = 0;
  forEachMatch(*regex_, subject, [&](const std::vector<Span>& spans) {
    // A match that starts inside text already replaced (possible with \K) is skipped, which keeps
    // `copied` from moving backwards.
    if (spans[0].begin < copied) return;
    out.append(subject, copied, spans[0].begin - copied);
    appendReplacement(out, utf8Replacement, subject, spans, groupCount);
    copied = spans[0].end;
  });
  out.append(subject, copied);
  return utf8ToLocal(out);
}

int RegexMatcher::execute(std::string_view text) {
  // A fresh result set is built even without a pattern, so a failed or missing create still clears
  // the old matches and sets the count to 0.
  auto matches = std::make_shared<Matches>();
  if (regex_) {
    std::string subject = os::localToUtf8(text);
    const auto groupCount = static_cast<std::size_t>(groupCountOf(regex_->code));
    forEachMatch(*regex_, subject, [&](const std::vector<Span>& spans) {
      Matches::Match match{localPiece(subject, spans[0]), {}};
      // Every match gets exactly groupCount entries, so each entry in items has as many groups as
      // the first.
      for (std::size_t k = 1; k <= groupCount; ++k) match.groups.push_back(localPiece(subject, spans[k]));
      matches->items.push_back(std::move(match));
    });
  }
  matches_ = std::move(matches);
  count_ = static_cast<int>(matches_->items.size());
  return count_;
}

Text RegexMatcher::matchText(int i) const {
  // Indexes are 1-based, and 0, negative or past the end give "".
  if (!matches_ || i < 1 || i > static_cast<int>(matches_->items.size())) return {};
  return matches_->items[static_cast<std::size_t>(i - 1)].value;
}

Text RegexMatcher::subMatchText(int i, int j) const {
  if (!matches_ || i < 1 || i > static_cast<int>(matches_->items.size())) return {};
  const auto& groups = matches_->items[static_cast<std::size_t>(i - 1)].groups;
  return j >= 1 && j <= static_cast<int>(groups.size()) ? groups[static_cast<std::size_t>(j - 1)] : Text();
}

int RegexMatcher::subMatchCount() const {
  // The first match's group count stands for all matches, since execute gives each match the same
  // number.
  return count_ != 0 && matches_ ? static_cast<int>(matches_->items.front().groups.size()) : 0;
}

void regexCollect(std::string_view text, std::string_view pattern, TextList& list) {
  RegexMatcher matcher;
  // Only capture groups are collected, never the whole match, so a pattern with no groups adds
  // nothing. Example: 3 matches of a 2-group pattern append 6 texts.
  if (matcher.create(expandPatternWords(pattern), {.ignoreCase = true, .multiline = false, .global = true})) {
    int n = matcher.execute(text);
    int m = n != 0 ? matcher.subMatchCount() : 0;
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= m; ++j) list.append(matcher.subMatchText(i, j));
    }
  }
  matcher.destroy();
}

}  // namespace ganvor
