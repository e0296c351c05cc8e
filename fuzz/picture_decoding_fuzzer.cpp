// Decodes fuzzed bytes as the picture boxes do: the format from the leading
// bytes, then its decoder; and as PCX whatever the format.
#include <QByteArray>
#include <QImage>

#include "app/picture_decoding.h"
#include "fuzz_input.h"

namespace {

bool sensible(const QImage& image) { return image.isNull() || (image.width() > 0 && image.height() > 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ganvor::app;
  using ganvor::fuzz::require;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const PictureFormat format = pictureFormatOf(bytes);
  const QImage pcx = decodePcx(bytes);
  require(sensible(pcx));
  require(format == PictureFormat::pcx || pcx.isNull());

  const QImage picture = format == PictureFormat::pcx ? pcx : decodePicture(bytes);
  require(sensible(picture));
  require(format != PictureFormat::none || picture.isNull());
  return 0;
}
