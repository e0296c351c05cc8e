// The look the skin engine hands the program, as the style sheet its host
// routine receives ("QPushButton { background-color: #e8603c; }", a rule a
// line), read as colours that a window of any toolkit can paint with.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ganvor::frontend {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  bool operator==(const Colour&) const = default;
};

// Each colour the sheet does not give stays the window's own.
struct SkinLook {
  std::optional<Colour> windowBackground = {};
  std::optional<Colour> windowText = {};
  std::optional<Colour> groupText = {};
  std::optional<Colour> buttonBackground = {};
  std::optional<Colour> buttonText = {};
  std::optional<Colour> editBackground = {};
  std::optional<Colour> headerBackground = {};
  std::optional<Colour> alternateRowBackground = {};

  bool operator==(const SkinLook&) const = default;
};

// Rules it does not know, and colours that are not "#rrggbb", are passed over.
SkinLook readSkinLook(std::string_view styleSheet);

}  // namespace ganvor::frontend
