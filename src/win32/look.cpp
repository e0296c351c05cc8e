/*
 * Holds the process-wide skin look that the engine sets through hostApplyStyleSheet, and turns its
 * optional colours into GDI colours and brushes, falling back to the system's colours where the
 * skin gives none.
 */
#include "win32/look.h"

#include <map>
#include <string_view>

namespace ganvor::win32 {
namespace {

frontend::SkinLook& currentLook() {
  static frontend::SkinLook look;
  return look;
}

COLORREF toColorRef(frontend::Colour colour) { return RGB(colour.red, colour.green, colour.blue); }

}  // namespace

__attribute__((ms_abi)) std::int32_t hostApplyStyleSheet(const char* text, std::uint32_t length) {
  if (text == nullptr) return 0;
  // The look read from this sheet replaces the previous one whole; nothing is merged from an
  // earlier sheet.
  currentLook() = frontend::readSkinLook(std::string_view(text, length));
  return 1;
}

const frontend::SkinLook& skinLook() { return currentLook(); }

void forgetSkinLook() { currentLook() = {}; }

COLORREF colourFor(const std::optional<frontend::Colour>& colour, int systemColour) {
  return colour ? toColorRef(*colour) : GetSysColor(systemColour);
}

// Brushes live as long as the process: a handful, one for each colour asked for.
HBRUSH brushFor(const std::optional<frontend::Colour>& colour, int systemColour) {
  if (!colour) return GetSysColorBrush(systemColour);
  static std::map<COLORREF, HBRUSH> brushes;
  COLORREF wanted = toColorRef(*colour);
  // try_emplace inserts only for a colour not seen before, so each colour gets one
  // CreateSolidBrush and later calls reuse it.
  auto [at, made] = brushes.try_emplace(wanted, nullptr);
  if (made) at->second = CreateSolidBrush(wanted);
  return at->second;
}

}  // namespace ganvor::win32
