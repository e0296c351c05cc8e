// Pictures given as bytes, decoded for the picture boxes: JPEG, PNG, GIF and
// PCX through the decoders every front end shares, BMP, ICO and CUR, the
// system's own formats, through Qt's readers. Anything else, and anything
// damaged, is not shown.
#pragma once

#include <QByteArray>
#include <QImage>
#include <span>

#include "pictures/picture_decoding.h"

namespace ganvor::app {

inline std::span<const std::uint8_t> asBytes(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

inline QByteArray toByteArray(std::span<const std::uint8_t> bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QImage toImage(const pictures::Pixels& pixels);

// The first frame of the picture, or a null image.
QImage decodePicture(const QByteArray& bytes);

}  // namespace ganvor::app
