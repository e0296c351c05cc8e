#include "text/references.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "text/conversion.h"

namespace ganvor {
namespace {

// Longer than any name of the table and any number of a character, so that
// a lone "&" never makes the search run through the rest of the text.
constexpr std::size_t kLongestReference = 32;

constexpr char32_t kNoBreakSpace = 0xA0;

bool isCharacter(std::uint32_t codePoint) {
  bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  return codePoint > 0 && codePoint <= 0x10FFFF && !surrogate;
}

bool isAsciiAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The character of a reference's body, the text between "&" and ";".
std::optional<char32_t> referencedCharacter(std::string_view body) {
  if (body.starts_with('#')) {
    bool hexadecimal = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    std::string_view digits = body.substr(hexadecimal ? 2 : 1);
    std::uint32_t codePoint = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), codePoint, hexadecimal ? 16 : 10);
    bool whole = !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
    if (!whole || !isCharacter(codePoint)) return std::nullopt;
    return codePoint;
  }
  if (body.empty() || !std::ranges::all_of(body, isAsciiAlphanumeric)) return std::nullopt;
  std::string name(body);
  const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
  if (entity == nullptr) return std::nullopt;
  return static_cast<char32_t>(entity->value);
}

std::string utf8Of(char32_t c) {
  std::string utf8;
  auto add = [&utf8](std::uint32_t byte) { utf8.push_back(static_cast<char>(byte)); };
  if (c < 0x80) {
    add(c);
  } else if (c < 0x800) {
    add(0xC0 | (c >> 6));
    add(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    add(0xE0 | (c >> 12));
    add(0x80 | ((c >> 6) & 0x3F));
    add(0x80 | (c & 0x3F));
  } else {
    add(0xF0 | (c >> 18));
    add(0x80 | ((c >> 12) & 0x3F));
    add(0x80 | ((c >> 6) & 0x3F));
    add(0x80 | (c & 0x3F));
  }
  return utf8;
}

constexpr char32_t kYenSign = 0xA5;
constexpr char32_t kFullwidthYenSign = 0xFFE5;

// Code page 936 has neither the no-break space nor the yen sign of Latin-1,
// which prices on the platforms' pages use; a person reads a space and the
// code page's own yen sign.
Text localCharacter(char32_t c) {
  if (c == kNoBreakSpace) return Text(" ");
  return utf8ToLocal(utf8Of(c == kYenSign ? kFullwidthYenSign : c));
}

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

}  // namespace

// "&", ";" and the characters of a reference are single bytes below 0x40,
// or letters after an "&", so none of them is ever the second byte of a
// double-byte character: a search byte by byte finds only real ones.
Text decodeCharacterReferences(std::string_view text) {
  Text decoded;
  std::size_t at = 0;
  for (std::size_t ampersand; (ampersand = text.find('&', at)) != std::string_view::npos;) {
    decoded.append(text.substr(at, ampersand - at));
    std::size_t semicolon = text.substr(0, ampersand + kLongestReference).find(';', ampersand + 1);
    std::optional<char32_t> character;
    if (semicolon != std::string_view::npos) {
      character = referencedCharacter(text.substr(ampersand + 1, semicolon - ampersand - 1));
    }
    if (character) {
      decoded += localCharacter(*character);
      at = semicolon + 1;
    } else {
      decoded += '&';
      at = ampersand + 1;
    }
  }
  decoded.append(text.substr(at));
  return decoded;
}

Text textAsRead(std::string_view text) {
  Text decoded = decodeCharacterReferences(text);
  if (decoded == text) return decoded;
  Text collapsed;
  for (char c : decoded) {
    if (!isWhiteSpace(c)) {
      collapsed += c;
    } else if (!collapsed.empty() && collapsed.back() != ' ') {
      collapsed += ' ';
    }
  }
  if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  return collapsed;
}

}  // namespace ganvor
