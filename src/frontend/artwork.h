// The program's own pictures, drawn at build time (tools/draw_artwork.cpp)
// in the formats the picture boxes are given: the platform badges and the
// information sign as PNG, the preview placeholder as JPEG and the loading
// animation as GIF; and the program's icon.
#pragma once

#include <cstdint>
#include <span>

#include "frontend/window_definition.h"

namespace ganvor::frontend {

// Empty for Artwork::none.
std::span<const std::uint8_t> artworkBytes(Artwork artwork);

// The sizes a desktop's icon theme takes, and the icon as PNG in each; empty
// for any other size.
inline constexpr int kProgramIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
std::span<const std::uint8_t> programIconPng(int size);

}  // namespace ganvor::frontend
