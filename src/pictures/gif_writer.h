// Writes GIF pictures, animated or not, from frames of palette indices.
// Every code goes out as a one-byte literal with a clear code before the
// table would need wider codes: a valid stream any decoder reads, without
// a real LZW compressor. For pictures we draw ourselves, not for photographs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ganvor::pictures {

inline constexpr int kGifColours = 128;

struct GifFrame {
  std::vector<std::uint8_t> indices;  // width × height palette indices below kGifColours, row by row
  int delayHundredths = 0;            // how long the frame stands, in hundredths of a second
};

using GifPalette = std::array<std::array<std::uint8_t, 3>, kGifColours>;

// One frame gives a still picture; more give an animation that loops for ever.
std::string writeGif(int width, int height, const GifPalette& palette, const std::vector<GifFrame>& frames);

}  // namespace ganvor::pictures
