// Pictures given as bytes, decoded for the picture boxes. The format is
// chosen from the leading bytes: JPEG through libjpeg, PNG through libpng,
// GIF, BMP, ICO and CUR through Qt's own readers, PCX through our decoder.
// Anything else, and anything damaged, is not shown.
#pragma once

#include <QByteArray>
#include <QImage>

#include "text/text.h"

namespace ganvor::app {

enum class PictureFormat { none, jpeg, png, gif, bmp, ico, cur, pcx };

PictureFormat pictureFormatOf(const QByteArray& bytes);

// The first frame of the picture, or a null image.
QImage decodePicture(const QByteArray& bytes);

QImage decodeJpeg(const QByteArray& bytes);
QImage decodePng(const QByteArray& bytes);
QImage decodePcx(const QByteArray& bytes);

inline QByteArray toByteArray(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace ganvor::app
