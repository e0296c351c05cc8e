// The skin engine at start: mapped from the program's own data before the
// main window exists, then given the skin when the window has been created.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "skin/memory_library.h"

namespace ganvor::app {

// The routines the engine imports from the program's host module
// "ganvor_host.dll": HostApplyStyleSheet hands it the look for the windows.
std::vector<HostRoutine> skinHostModule();

// A library object holding the mapped engine; nothing mapped when the image
// cannot be mapped.
MemoryLibrary loadSkinEngine();

// Calls the engine's SkinAttachFromMemory with the skin, the option text
// (null for none) and the three numbers; 0 without calling anything when the
// engine is not mapped or lacks the export.
std::uint32_t attachSkin(const MemoryLibrary& engine, std::span<const std::uint8_t> skin, const char* options,
                         std::int32_t first, std::int32_t second, std::int32_t third);

}  // namespace ganvor::app
