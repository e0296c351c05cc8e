// The skin engine at start, for any window: mapped from the program's own
// data before the main window exists, with the host routine through which
// the window takes the look, then given the skin once the window is there.
#pragma once

#include <cstdint>
#include <span>

#include "skin/memory_library.h"

namespace ganvor::frontend {

// The engine's import "HostApplyStyleSheet" of the module "ganvor_host.dll":
// called on the user-interface thread with the engine's calling convention,
// it hands the window the look as a style sheet; 1 when taken.
using ApplyStyleSheet = __attribute__((ms_abi)) std::int32_t (*)(const char* text, std::uint32_t length);

// A library object holding the mapped engine; nothing mapped when the image
// cannot be mapped.
MemoryLibrary loadSkinEngine(ApplyStyleSheet apply);

// Calls the engine's SkinAttachFromMemory with the skin, the option text
// (null for none) and the three numbers; 0 without calling anything when the
// engine is not mapped or lacks the export.
std::uint32_t attachSkin(const MemoryLibrary& engine, std::span<const std::uint8_t> skin, const char* options,
                         std::int32_t first, std::int32_t second, std::int32_t third);

}  // namespace ganvor::frontend
