#include "app/picture_decoding.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>

#include "pictures.h"

namespace ganvor::app {
namespace {

using pictures::PictureFormat;

QByteArray fromString(const std::string& bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray writtenByQt(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, format).write(image);
  return bytes;
}

// The same directory layout as an icon, with the type of a cursor.
QByteArray asCursor(QByteArray icon) {
  icon[2] = 2;
  return icon;
}

// A PCX of 256 colours: header, run-length coded lines, then the palette.
QByteArray pcx8(int width, int height, const std::vector<unsigned char>& pixels,
                const std::vector<std::array<unsigned char, 3>>& colours) {
  QByteArray bytes(128, '\0');
  bytes[0] = 0x0A;
  bytes[1] = 5;
  bytes[2] = 1;
  bytes[3] = 8;
  bytes[8] = static_cast<char>(width - 1);
  bytes[10] = static_cast<char>(height - 1);
  bytes[65] = 1;
  bytes[66] = static_cast<char>(width);
  for (unsigned char pixel : pixels) {
    if (pixel >= 0xC0) bytes += static_cast<char>(0xC1);  // a run of one, as values this high must be written
    bytes += static_cast<char>(pixel);
  }
  bytes += static_cast<char>(0x0C);
  for (int i = 0; i < 256; ++i) {
    auto colour = i < static_cast<int>(colours.size()) ? colours[static_cast<std::size_t>(i)]
                                                       : std::array<unsigned char, 3>{0, 0, 0};
    bytes.append(reinterpret_cast<const char*>(colour.data()), 3);
  }
  return bytes;
}

TEST(DecodePicture, EveryKindByItsLeadingBytes) {
  QImage drawn(37, 21, QImage::Format_RGB32);
  drawn.fill(Qt::darkCyan);
  struct Case {
    const char* what;
    QByteArray bytes;
    PictureFormat format;
    QSize size;
  };
  const Case cases[] = {
      {"jpeg", fromString(sample::jpegPicture({120, 80, 3, false})), PictureFormat::jpeg, {120, 80}},
      {"png", fromString(sample::pngPicture({64, 48, 4, false})), PictureFormat::png, {64, 48}},
      {"gif", fromString(sample::gifPicture({30, 20, 5, false})), PictureFormat::gif, {30, 20}},
      {"bmp", writtenByQt(drawn, "bmp"), PictureFormat::bmp, {37, 21}},
      {"ico", writtenByQt(drawn.scaled(32, 32), "ico"), PictureFormat::ico, {32, 32}},
      {"cur", asCursor(writtenByQt(drawn.scaled(32, 32), "ico")), PictureFormat::cur, {32, 32}},
      {"pcx", pcx8(3, 2, {0, 1, 2, 2, 1, 0xC5}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}), PictureFormat::pcx, {3, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pictures::pictureFormatOf(asBytes(c.bytes)), c.format) << c.what;
    EXPECT_EQ(decodePicture(c.bytes).size(), c.size) << c.what;
  }
}

}  // namespace
}  // namespace ganvor::app
