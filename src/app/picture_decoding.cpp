/*
 * Turns picture bytes into QImages. BMP, ICO and CUR go through Qt's image readers; every other
 * format goes through the shared decoders, whose RGBA pixels are copied into a QImage.
 */
#include "app/picture_decoding.h"

#include <QBuffer>
#include <QImageReader>

namespace ganvor::app {
namespace {

// The shared decoders' budget, four bytes a pixel.
constexpr int kMostMegabytes = static_cast<int>(pictures::kMostPixels * 4 / (1 << 20));

QImage readWithQt(const QByteArray& bytes, const char* format) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // Qt refuses a picture needing more memory than the shared decoders' budget.
  reader.setAllocationLimit(kMostMegabytes);
  return reader.read();
}

}  // namespace

QImage toImage(const pictures::Pixels& pixels) {
  if (pixels.empty()) return {};
  const qsizetype lineBytes = qsizetype{pixels.width} * 4;
  // Lines are width times four bytes with no padding. The QImage at first only wraps the pixel
  // vector's memory, and copy() gives it its own buffer, so the result outlives pixels.
  return QImage(pixels.rgba.data(), pixels.width, pixels.height, lineBytes, QImage::Format_RGBA8888).copy();
}

QImage decodePicture(const QByteArray& bytes) {
  using pictures::PictureFormat;
  switch (pictures::pictureFormatOf(asBytes(bytes))) {
    case PictureFormat::bmp: return readWithQt(bytes, "bmp");
    case PictureFormat::ico: return readWithQt(bytes, "ico");
    case PictureFormat::cur: return readWithQt(bytes, "cur");
    default: return toImage(pictures::decodePicture(asBytes(bytes)));
  }
}

}  // namespace ganvor::app
