// The look the Win32 windows paint with: the system's own colours, or the
// skin's once the engine has handed over its style sheet through the host
// routine. The look is the process's, as the engine's call carries no window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "frontend/skin_look.h"

namespace ganvor::win32 {

// The engine's host routine "HostApplyStyleSheet".
__attribute__((ms_abi)) std::int32_t hostApplyStyleSheet(const char* text, std::uint32_t length);

const frontend::SkinLook& skinLook();
// Back to the system's colours; for the tests.
void forgetSkinLook();

// A brush of the skin's colour, or of the system's colour when the skin gives none.
HBRUSH brushFor(const std::optional<frontend::Colour>& colour, int systemColour);
COLORREF colourFor(const std::optional<frontend::Colour>& colour, int systemColour);

}  // namespace ganvor::win32
