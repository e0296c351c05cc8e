// Pictures drawn for the sample shop, encoded in the formats the platforms
// serve: JPEG through libjpeg, PNG through libpng, GIF through a small
// encoder of ours.
#pragma once

#include <cstdint>
#include <string>

namespace ganvor::sample {

struct PictureSpec {
  int width = 120;
  int height = 120;
  std::uint32_t seed = 1;  // different seeds draw different pictures
  bool noisy = false;      // noise compresses badly, for pictures of a given size
};

std::string jpegPicture(const PictureSpec& spec);
std::string pngPicture(const PictureSpec& spec);
std::string gifPicture(const PictureSpec& spec);

}  // namespace ganvor::sample
