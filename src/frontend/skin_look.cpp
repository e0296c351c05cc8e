#include "frontend/skin_look.h"

#include "frontend/trimmed.h"

namespace ganvor::frontend {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Colour> colourOf(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint8_t parts[3];
  for (int i = 0; i < 3; ++i) {
    int high = hexValue(text[1 + 2 * i]);
    int low = hexValue(text[2 + 2 * i]);
    if (high < 0 || low < 0) return std::nullopt;
    parts[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return Colour{parts[0], parts[1], parts[2]};
}

std::optional<Colour>* slotOf(SkinLook& look, std::string_view selector, std::string_view property) {
  const struct {
    std::string_view selector;
    std::string_view property;
    std::optional<Colour> SkinLook::*slot;
  } rules[] = {
      {"QWidget", "background-color", &SkinLook::windowBackground},
      {"QWidget", "color", &SkinLook::windowText},
      {"QGroupBox", "color", &SkinLook::groupText},
      {"QPushButton", "background-color", &SkinLook::buttonBackground},
      {"QPushButton", "color", &SkinLook::buttonText},
      {"QLineEdit", "background-color", &SkinLook::editBackground},
      {"QHeaderView::section", "background-color", &SkinLook::headerBackground},
      {"QTreeWidget", "alternate-background-color", &SkinLook::alternateRowBackground},
  };
  for (const auto& rule : rules) {
    if (rule.selector == selector && rule.property == property) return &(look.*rule.slot);
  }
  return nullptr;
}

}  // namespace

SkinLook readSkinLook(std::string_view styleSheet) {
  SkinLook look;
  while (!styleSheet.empty()) {
    std::size_t end = styleSheet.find('\n');
    std::string_view line = styleSheet.substr(0, end);
    styleSheet.remove_prefix(end == std::string_view::npos ? styleSheet.size() : end + 1);
    std::size_t open = line.find('{');
    std::size_t colon = line.find(':', open);
    std::size_t semicolon = line.find(';', colon);
    if (open == std::string_view::npos || colon == std::string_view::npos || semicolon == std::string_view::npos) {
      continue;
    }
    std::optional<Colour>* slot =
        slotOf(look, trimmed(line.substr(0, open)), trimmed(line.substr(open + 1, colon - open - 1)));
    std::optional<Colour> colour = colourOf(trimmed(line.substr(colon + 1, semicolon - colon - 1)));
    if (slot != nullptr && colour) *slot = colour;
  }
  return look;
}

}  // namespace ganvor::frontend
