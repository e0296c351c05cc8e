#include "app/picture_decoding.h"

#include <jpeglib.h>
#include <png.h>

#include <QBuffer>
#include <QImageReader>
#include <array>
#include <csetjmp>
#include <cstdio>

namespace ganvor::app {
namespace {

// Larger pictures are not shown: a header can claim any size, and the boxes
// are a few hundred pixels wide.
constexpr qint64 kMostPixels = 40'000'000;

bool sensibleSize(qint64 width, qint64 height) { return width > 0 && height > 0 && width * height <= kMostPixels; }

bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> lead) {
  if (bytes.size() < static_cast<qsizetype>(lead.size())) return false;
  qsizetype i = 0;
  for (unsigned char byte : lead) {
    if (static_cast<unsigned char>(bytes[i++]) != byte) return false;
  }
  return true;
}

// libjpeg reports a damaged picture by calling error_exit, which must not
// return: ours jumps back to where the reading began, libjpeg's own way.
// No exception may pass through libjpeg's C frames.
struct JpegErrorManager {
  jpeg_error_mgr standard;  // first, so that libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf readingBegan;
};

[[noreturn]] void jumpOutOfJpeg(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->readingBegan, 1);
}
void ignoreJpegMessage(j_common_ptr) {}

// libjpeg's steps, from its creation to the last line. Between the setjmp and
// any jump it holds no object with a destructor, so the jump skips nothing.
bool readJpeg(jpeg_decompress_struct& info, JpegErrorManager& errors, const QByteArray& bytes, QImage& image) {
  if (setjmp(errors.readingBegan) != 0) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;  // grey, YCbCr and CMYK pictures all come out as RGB
  jpeg_start_decompress(&info);
  if (!sensibleSize(info.output_width, info.output_height) || info.output_components != 3) return false;
  image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

QImage readWithQt(const QByteArray& bytes, const char* format) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAllocationLimit(static_cast<int>(kMostPixels * 4 / (qint64{1} << 20)));
  return reader.read();
}

int littleEndian16(const QByteArray& bytes, qsizetype at) {
  return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace

PictureFormat pictureFormatOf(const QByteArray& bytes) {
  if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) return PictureFormat::jpeg;
  if (startsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return PictureFormat::png;
  if (startsWith(bytes, {'G', 'I', 'F', '8'})) return PictureFormat::gif;
  if (startsWith(bytes, {'B', 'M'})) return PictureFormat::bmp;
  if (startsWith(bytes, {0x00, 0x00, 0x01, 0x00})) return PictureFormat::ico;
  if (startsWith(bytes, {0x00, 0x00, 0x02, 0x00})) return PictureFormat::cur;
  if (bytes.size() >= 128 && startsWith(bytes, {0x0A}) && static_cast<unsigned char>(bytes[1]) <= 5 &&
      static_cast<unsigned char>(bytes[2]) <= 1) {
    return PictureFormat::pcx;
  }
  return PictureFormat::none;
}

QImage decodePicture(const QByteArray& bytes) {
  switch (pictureFormatOf(bytes)) {
    case PictureFormat::jpeg: return decodeJpeg(bytes);
    case PictureFormat::png: return decodePng(bytes);
    case PictureFormat::gif: return readWithQt(bytes, "gif");
    case PictureFormat::bmp: return readWithQt(bytes, "bmp");
    case PictureFormat::ico: return readWithQt(bytes, "ico");
    case PictureFormat::cur: return readWithQt(bytes, "cur");
    case PictureFormat::pcx: return decodePcx(bytes);
    case PictureFormat::none: break;
  }
  return {};
}

QImage decodeJpeg(const QByteArray& bytes) {
  jpeg_decompress_struct info{};
  JpegErrorManager errors{};
  info.err = jpeg_std_error(&errors.standard);
  errors.standard.error_exit = jumpOutOfJpeg;
  errors.standard.output_message = ignoreJpegMessage;
  QImage image;
  if (!readJpeg(info, errors, bytes, image)) image = QImage();
  jpeg_destroy_decompress(&info);  // also after a failed creation: it frees only what was made
  return image;
}

// libpng's simplified reader reports failure by its result, never by a jump.
QImage decodePng(const QByteArray& bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.constData(), static_cast<png_size_t>(bytes.size()))) return {};
  if (!sensibleSize(png.width, png.height)) {
    png_image_free(&png);
    return {};
  }
  png.format = PNG_FORMAT_RGBA;
  QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_RGBA8888);
  if (!png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()), nullptr)) {
    png_image_free(&png);
    return {};
  }
  return image;
}

// PCX: a 128-byte header, run-length coded scan lines of one or more colour
// planes, and for 256 colours a palette at the end.
QImage decodePcx(const QByteArray& bytes) {
  if (pictureFormatOf(bytes) != PictureFormat::pcx || bytes[2] != 1) return {};
  const int bitsPerPixel = static_cast<unsigned char>(bytes[3]);
  const int width = littleEndian16(bytes, 8) - littleEndian16(bytes, 4) + 1;
  const int height = littleEndian16(bytes, 10) - littleEndian16(bytes, 6) + 1;
  const int planes = static_cast<unsigned char>(bytes[65]);
  const int bytesPerLine = littleEndian16(bytes, 66);
  const bool paletted = bitsPerPixel == 8 && planes == 1;
  const bool trueColour = bitsPerPixel == 8 && planes == 3;
  const bool sixteenColours = (bitsPerPixel == 1 && (planes == 1 || planes == 4)) || (bitsPerPixel == 4 && planes == 1);
  if (!sensibleSize(width, height) || (!paletted && !trueColour && !sixteenColours) ||
      bytesPerLine * 8 < width * bitsPerPixel) {
    return {};
  }

  // Unpack the run-length code into one buffer of every plane of every line.
  // Two bytes of code give at most 63 bytes, so lines longer than the file
  // can fill are refused before their buffer is made: a header may claim
  // gigabytes.
  const qsizetype lineSize = static_cast<qsizetype>(bytesPerLine) * planes;
  if (lineSize * height > (bytes.size() - 128) * 32) return {};
  QByteArray raw(lineSize * height, '\0');
  qsizetype in = 128;
  for (qsizetype out = 0; out < raw.size();) {
    if (in >= bytes.size()) return {};
    auto byte = static_cast<unsigned char>(bytes[in++]);
    qsizetype count = 1;
    if ((byte & 0xC0) == 0xC0) {
      if (in >= bytes.size()) return {};
      count = byte & 0x3F;
      byte = static_cast<unsigned char>(bytes[in++]);
    }
    for (; count > 0 && out < raw.size(); --count) raw[out++] = static_cast<char>(byte);
  }

  std::array<QRgb, 256> palette{};
  if (paletted) {
    qsizetype at = bytes.size() - 769;
    if (at < 128 || bytes[at] != 0x0C) return {};
    for (int i = 0; i < 256; ++i) {
      const auto* rgb = reinterpret_cast<const unsigned char*>(bytes.constData() + at + 1 + qsizetype{i} * 3);
      palette[static_cast<std::size_t>(i)] = qRgb(rgb[0], rgb[1], rgb[2]);
    }
  } else if (sixteenColours) {
    for (int i = 0; i < 16; ++i) {
      const auto* rgb = reinterpret_cast<const unsigned char*>(bytes.constData() + 16 + qsizetype{i} * 3);
      palette[static_cast<std::size_t>(i)] = qRgb(rgb[0], rgb[1], rgb[2]);
    }
    if (bitsPerPixel == 1 && planes == 1) palette[1] = qRgb(255, 255, 255);
  }

  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const unsigned char*>(raw.constData() + y * lineSize);
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (trueColour) {
        pixels[x] = qRgb(line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]);
      } else if (paletted) {
        pixels[x] = palette[line[x]];
      } else if (bitsPerPixel == 4) {
        pixels[x] = palette[(line[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F];
      } else {
        int index = 0;
        for (int plane = 0; plane < planes; ++plane) {
          index |= ((line[plane * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << plane;
        }
        pixels[x] = palette[static_cast<std::size_t>(index)];
      }
    }
  }
  return image;
}

}  // namespace ganvor::app
