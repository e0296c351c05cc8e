// Pictures given as bytes, decoded to pixels for the picture boxes of every
// front end. The format is chosen from the leading bytes: JPEG through
// libjpeg, PNG through libpng, GIF through giflib (every frame, for the
// animations), PCX through our own decoder. BMP, ICO and CUR are recognised
// here and decoded by the system the window runs on. Anything else, and
// anything damaged, decodes to nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ganvor::pictures {

enum class PictureFormat { none, jpeg, png, gif, bmp, ico, cur, pcx };

// Larger pictures are not shown: a header can claim any size, and the boxes
// are a few hundred pixels wide. An animation's frames share the budget, and
// the system's decoders are held to it too.
inline constexpr std::int64_t kMostPixels = 40'000'000;

PictureFormat pictureFormatOf(std::span<const std::uint8_t> bytes);

// Four bytes a pixel, red, green, blue and alpha (not premultiplied), row by
// row from the top, without padding. Empty for nothing.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool empty() const { return rgba.empty(); }
};

struct Frame {
  Pixels pixels;  // the whole picture as it stands while the frame shows
  int delayMilliseconds = 0;
};

Pixels decodeJpeg(std::span<const std::uint8_t> bytes);
Pixels decodePng(std::span<const std::uint8_t> bytes);
Pixels decodePcx(std::span<const std::uint8_t> bytes);
// Every frame as a browser shows it, each drawn over what the one before
// left; a picture damaged part way keeps the frames before the damage, and
// frames beyond what a picture box may hold are left out.
std::vector<Frame> decodeGif(std::span<const std::uint8_t> bytes);

// The first frame of a JPEG, PNG, GIF or PCX picture; nothing for the
// formats the system decodes.
Pixels decodePicture(std::span<const std::uint8_t> bytes);

}  // namespace ganvor::pictures
