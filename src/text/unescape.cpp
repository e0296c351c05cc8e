#include "text/unescape.h"

#include <optional>
#include <string>

#include "os/codepage.h"
#include "text/cp936_literal.h"
#include "text/hex_digit.h"

namespace ganvor {
namespace {

using namespace literals;

// Stand-ins that keep line breaks and single quotes out of the literal body.
constexpr std::string_view kLineBreakStandIn = "{$}";
constexpr std::string_view kQuoteStandIn = "’"_cp936;

bool isLineTerminator(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029'; }

int hexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The value of `count` hexadecimal digits at `i`, or nothing.
std::optional<char16_t> hexUnit(std::u16string_view text, std::size_t i, std::size_t count) {
  if (i + count > text.size()) return std::nullopt;
  unsigned value = 0;
  for (std::size_t k = 0; k < count; ++k) {
    int digit = hexValue(text[i + k]);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<char16_t>(value);
}

bool isOctalDigit(char16_t c) { return c >= u'0' && c <= u'7'; }

// An octal escape whose first digit is at `i`: up to three digits while the
// value stays within 0377. Advances `i` past the last digit.
char16_t octalEscape(std::u16string_view body, std::size_t& i) {
  unsigned value = static_cast<unsigned>(body[i] - u'0');
  std::size_t maxDigits = body[i] <= u'3' ? 3 : 2;
  for (std::size_t k = 1; k < maxDigits && i + 1 < body.size() && isOctalDigit(body[i + 1]); ++k) {
    value = value * 8 + static_cast<unsigned>(body[++i] - u'0');
  }
  return static_cast<char16_t>(value);
}

char16_t singleCharacterEscape(char16_t c) {
  switch (c) {
    case u'b': return u'\b';
    case u't': return u'\t';
    case u'n': return u'\n';
    case u'v': return u'\v';
    case u'f': return u'\f';
    case u'r': return u'\r';
    default: return c;
  }
}

// The value of a single-quoted string literal with this body, or nothing when
// the body is not valid: a line terminator or an unescaped single quote inside
// it, or a backslash as its last character.
std::optional<std::u16string> literalValue(std::u16string_view body) {
  std::u16string value;
  value.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    char16_t c = body[i];
    if (isLineTerminator(c) || c == u'\'') return std::nullopt;
    if (c != u'\\') {
      value += c;
      continue;
    }
    if (++i == body.size() || isLineTerminator(body[i])) return std::nullopt;
    char16_t escaped = body[i];
    if (isOctalDigit(escaped)) {
      value += octalEscape(body, i);
    } else if (auto unit = escaped == u'x' ? hexUnit(body, i + 1, 2) : std::nullopt) {
      value += *unit;
      i += 2;
    } else if (auto wide = escaped == u'u' ? hexUnit(body, i + 1, 4) : std::nullopt) {
      value += *wide;
      i += 4;
    } else {
      value += singleCharacterEscape(escaped);
    }
  }
  return value;
}

// The script's unescape: "%uXXXX" and "%XX" become their code units; any other
// "%" stays.
std::u16string scriptUnescape(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%') {
      if (auto wide = i + 1 < text.size() && text[i + 1] == u'u' ? hexUnit(text, i + 2, 4) : std::nullopt) {
        out += *wide;
        i += 5;
        continue;
      }
      if (auto unit = hexUnit(text, i + 1, 2)) {
        out += *unit;
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// What the script function "return unescape('<t>')" gives for a prepared text,
// as local text up to its first zero byte; "" when the literal is invalid.
Text runUnescapeScript(std::string_view prepared) {
  std::optional<std::u16string> literal = literalValue(os::toUtf16(prepared, os::CodePage::local));
  if (!literal) return {};
  std::u16string value = scriptUnescape(*literal);
  return os::fromUtf16(std::u16string_view(value).substr(0, value.find(u'\0')), os::CodePage::local);
}

Text characterOf(std::int64_t value) { return wideBytesToLocal(textToBytes(value)); }

}  // namespace

Text unescapeUnicode(std::string_view text) {
  Text t = replaceText(text, "\r\n", kLineBreakStandIn);
  if (!t.empty() && t.front() == '\r') t.erase(0, 1);
  if (findText(t, "\\u") != -1) t = replaceText(t, "\\u", "%u");
  t = replaceText(t, "'", kQuoteStandIn);

  Text result = runUnescapeScript(t);
  if (result.empty()) result = fallbackUnescape(t);
  return replaceText(replaceText(result, kQuoteStandIn, "'"), kLineBreakStandIn, "\r\n");
}

Text fallbackUnescape(std::string_view prepared) {
  Text result;
  const int n = textLength(prepared);
  for (int i = 1; i <= n; ++i) {
    if (prepared[static_cast<std::size_t>(i - 1)] != '%') continue;
    Text piece = "%";
    if (midText(prepared, i + 1, 1) == "u" && i <= n - 5) {
      Text hex = midText(prepared, i + 2, 4);
      // Only the leading decimal digits are read here, so a code such as ABCD keeps its "%".
      if (textToInt(hex) != 0) {
        piece = characterOf(hexToInteger(hex));
        i += 2;
      }
    } else if (i <= n - 2) {
      piece = characterOf(hexToInteger(midText(prepared, i + 1, 2)));
      i += 2;
    }
    result += piece;
  }
  return result;
}

std::int64_t hexToInteger(std::string_view hex) {
  std::uint64_t value = 0;  // wraps instead of overflowing on long runs
  Text upper = upperCase(hex);
  for (std::size_t i = 0; i < upper.size(); ++i) {
    value = value * 16 + static_cast<std::uint64_t>(hexDigitValue(std::string_view(upper).substr(i, 1)));
  }
  return static_cast<std::int64_t>(value);
}

Text wideBytesToLocal(const Bytes& bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    if (unit == 0) break;
    units += unit;
  }
  return os::fromUtf16(units, os::CodePage::local, os::Composition::precompose);
}

}  // namespace ganvor
