// The controls of a window definition made as Win32 controls, children of
// the window: a control in a group box is placed by the box's corner, and
// every place and font is scaled for the monitor's DPI. Control N of the
// definition has the identifier kFirstControlId + N.
#pragma once

#include <windows.h>

#include <vector>

#include "frontend/window_definition.h"

namespace ganvor::win32 {

inline constexpr int kFirstControlId = 100;

// The fonts of the definition at one DPI; the window deletes them when it goes.
struct DefinedFonts {
  HFONT window = nullptr;
  HFONT platform = nullptr;
  HFONT standard = nullptr;

  explicit DefinedFonts(int dpi);
  ~DefinedFonts();
  DefinedFonts(const DefinedFonts&) = delete;
  DefinedFonts& operator=(const DefinedFonts&) = delete;
  HFONT forRole(frontend::FontRole role) const;
};

int scaled(int pixels, int dpi);
// The control's place in the window's client area, scaled.
RECT placeInWindow(const frontend::WindowDefinition& definition, const frontend::Control& control, int dpi);

std::vector<HWND> createDefinedControls(HWND window, const frontend::WindowDefinition& definition, int dpi,
                                        const DefinedFonts& fonts);
// After a change of DPI: every control to its scaled place, in the new fonts.
void placeDefinedControls(const std::vector<HWND>& controls, const frontend::WindowDefinition& definition, int dpi,
                          const DefinedFonts& fonts);

// The window's outer rectangle for its defined client size at the DPI.
RECT windowRectFor(const frontend::WindowDefinition& definition, DWORD style, DWORD extendedStyle, int dpi);

}  // namespace ganvor::win32
