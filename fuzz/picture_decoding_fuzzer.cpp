// Decodes fuzzed bytes as the picture boxes do: the format from the leading
// bytes, then its decoder; and as PCX and GIF whatever the format.
#include "fuzz_input.h"
#include "pictures/picture_decoding.h"

namespace {

using namespace ganvor::pictures;

bool sensible(const Pixels& pixels) {
  return pixels.empty() || (pixels.width > 0 && pixels.height > 0 &&
                            pixels.rgba.size() == static_cast<std::size_t>(pixels.width) * pixels.height * 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ganvor::fuzz::require;
  const std::span<const std::uint8_t> bytes(data, size);
  const PictureFormat format = pictureFormatOf(bytes);
  const Pixels pcx = decodePcx(bytes);
  require(sensible(pcx));
  require(format == PictureFormat::pcx || pcx.empty());

  const std::vector<Frame> frames = decodeGif(bytes);
  for (const Frame& frame : frames) {
    require(sensible(frame.pixels) && !frame.pixels.empty() && frame.delayMilliseconds >= 20);
    require(frame.pixels.width == frames.front().pixels.width && frame.pixels.height == frames.front().pixels.height);
  }
  require(format == PictureFormat::gif || frames.empty());

  const Pixels picture = format == PictureFormat::pcx ? pcx : decodePicture(bytes);
  require(sensible(picture));
  require(format != PictureFormat::none || picture.empty());
  return 0;
}
