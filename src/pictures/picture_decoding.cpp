#include "pictures/picture_decoding.h"

// libjpeg's header needs the size_t and FILE of these two before it.
#include <cstddef>
#include <cstdio>
//
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace ganvor::pictures {
namespace {

bool sensibleSize(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width * height <= kMostPixels;
}

Pixels blankPixels(int width, int height) {
  return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0)};
}

bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> lead) {
  return bytes.size() >= lead.size() && std::equal(lead.begin(), lead.end(), bytes.begin());
}

int littleEndian16(std::span<const std::uint8_t> bytes, std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); }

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
// any jump it holds no object with a destructor of its own making, and the
// pixels it fills belong to the caller, so the jump skips nothing.
bool readJpeg(jpeg_decompress_struct& info, JpegErrorManager& errors, std::span<const std::uint8_t> bytes,
              Pixels& pixels) {
  if (setjmp(errors.readingBegan) != 0) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_RGBA;  // grey, YCbCr and CMYK pictures all come out as opaque RGBA
  jpeg_start_decompress(&info);
  if (!sensibleSize(info.output_width, info.output_height) || info.output_components != 4) return false;
  pixels = blankPixels(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.rgba.data() + std::size_t{info.output_scanline} * info.output_width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

// GIF: frames drawn in turn onto one canvas, each leaving it for the next as
// its disposal says. giflib reads from our bytes through this.
struct GifInput {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

int readGifBytes(GifFileType* gif, GifByteType* into, int wanted) {
  auto* input = static_cast<GifInput*>(gif->UserData);
  std::size_t count = std::min(static_cast<std::size_t>(wanted), input->bytes.size() - input->at);
  std::memcpy(into, input->bytes.data() + input->at, count);
  input->at += count;
  return static_cast<int>(count);
}

// Browsers stand a frame that asks for almost no time for a tenth of a second.
int frameDelay(const GraphicsControlBlock& control) {
  int milliseconds = control.DelayTime * 10;
  return milliseconds < 20 ? 100 : milliseconds;
}

// The frame's palette indices, row by row from the top, or nothing when its
// data is damaged. Interlaced frames come in four passes.
std::vector<GifPixelType> readGifRaster(GifFileType* gif, int width, int height) {
  std::vector<GifPixelType> raster(static_cast<std::size_t>(width) * height);
  auto readRow = [&](int row) {
    return DGifGetLine(gif, raster.data() + static_cast<std::size_t>(row) * width, width) == GIF_OK;
  };
  if (gif->Image.Interlace) {
    const std::array<std::array<int, 2>, 4> passes{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};  // first row, step
    for (auto [first, step] : passes) {
      for (int row = first; row < height; row += step) {
        if (!readRow(row)) return {};
      }
    }
  } else {
    for (int row = 0; row < height; ++row) {
      if (!readRow(row)) return {};
    }
  }
  return raster;
}

// Draws the frame just read onto the canvas; the transparent index leaves what is under it.
void drawGifFrame(const GifImageDesc& frame, const std::vector<GifPixelType>& raster, const ColorMapObject& colours,
                  int transparent, Pixels& canvas) {
  for (int y = 0; y < frame.Height; ++y) {
    int canvasY = frame.Top + y;
    if (canvasY >= canvas.height) break;
    for (int x = 0; x < frame.Width; ++x) {
      int canvasX = frame.Left + x;
      if (canvasX >= canvas.width) break;
      int index = raster[static_cast<std::size_t>(y) * frame.Width + x];
      if (index == transparent || index >= colours.ColorCount) continue;
      const GifColorType& colour = colours.Colors[index];
      std::uint8_t* pixel = canvas.rgba.data() + (static_cast<std::size_t>(canvasY) * canvas.width + canvasX) * 4;
      pixel[0] = colour.Red;
      pixel[1] = colour.Green;
      pixel[2] = colour.Blue;
      pixel[3] = 255;
    }
  }
}

void clearGifArea(const GifImageDesc& frame, Pixels& canvas) {
  for (int y = frame.Top; y < std::min(frame.Top + frame.Height, canvas.height); ++y) {
    int from = std::min(frame.Left, canvas.width);
    int to = std::min(frame.Left + frame.Width, canvas.width);
    std::fill(canvas.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * canvas.width + from) * 4,
              canvas.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * canvas.width + to) * 4, 0);
  }
}

// Reads an extension; a graphic control block tells how the next frame shows.
bool readGifExtension(GifFileType* gif, GraphicsControlBlock& control) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
    DGifExtensionToGCB(block[0], block + 1, &control);
  }
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  }
  return true;
}

const GraphicsControlBlock kNoControl{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};

// Up to the frames wanted, and as many as the budget allows.
void readGifFrames(GifFileType* gif, std::int64_t wanted, std::vector<Frame>& frames) {
  Pixels canvas = blankPixels(gif->SWidth, gif->SHeight);
  const std::int64_t mostFrames = std::min(wanted, kMostPixels / (std::int64_t{canvas.width} * canvas.height));
  GraphicsControlBlock control = kNoControl;
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  while (DGifGetRecordType(gif, &record) == GIF_OK && record != TERMINATE_RECORD_TYPE) {
    if (record == EXTENSION_RECORD_TYPE) {
      if (!readGifExtension(gif, control)) return;
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) return;
    const GifImageDesc frame = gif->Image;
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (colours == nullptr || !sensibleSize(frame.Width, frame.Height) ||
        static_cast<std::int64_t>(frames.size()) >= mostFrames) {
      return;
    }
    std::vector<GifPixelType> raster = readGifRaster(gif, frame.Width, frame.Height);
    if (raster.empty()) return;
    Pixels before = control.DisposalMode == DISPOSE_PREVIOUS ? canvas : Pixels{};
    drawGifFrame(frame, raster, *colours, control.TransparentColor, canvas);
    frames.push_back({canvas, frameDelay(control)});
    if (control.DisposalMode == DISPOSE_BACKGROUND) clearGifArea(frame, canvas);
    if (control.DisposalMode == DISPOSE_PREVIOUS) canvas = std::move(before);
    control = kNoControl;  // a control block speaks for the one frame after it
  }
}

std::vector<Frame> gifFrames(std::span<const std::uint8_t> bytes, std::int64_t wanted) {
  // giflib takes anything that begins with "GIF" for a GIF; only GIF87a and GIF89a are.
  if (pictureFormatOf(bytes) != PictureFormat::gif) return {};
  GifInput input{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&input, readGifBytes, &error);
  if (gif == nullptr) return {};
  std::vector<Frame> frames;
  if (sensibleSize(gif->SWidth, gif->SHeight)) readGifFrames(gif, wanted, frames);
  DGifCloseFile(gif, &error);
  return frames;
}

}  // namespace

PictureFormat pictureFormatOf(std::span<const std::uint8_t> bytes) {
  if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) return PictureFormat::jpeg;
  if (startsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return PictureFormat::png;
  if (startsWith(bytes, {'G', 'I', 'F', '8'})) return PictureFormat::gif;  // GIF87a and GIF89a
  if (startsWith(bytes, {'B', 'M'})) return PictureFormat::bmp;
  if (startsWith(bytes, {0x00, 0x00, 0x01, 0x00})) return PictureFormat::ico;
  if (startsWith(bytes, {0x00, 0x00, 0x02, 0x00})) return PictureFormat::cur;
  if (bytes.size() >= 128 && bytes[0] == 0x0A && bytes[1] <= 5 && bytes[2] <= 1) return PictureFormat::pcx;
  return PictureFormat::none;
}

Pixels decodeJpeg(std::span<const std::uint8_t> bytes) {
  jpeg_decompress_struct info{};
  JpegErrorManager errors{};
  info.err = jpeg_std_error(&errors.standard);
  errors.standard.error_exit = jumpOutOfJpeg;
  errors.standard.output_message = ignoreJpegMessage;
  Pixels pixels;
  if (!readJpeg(info, errors, bytes, pixels)) pixels = {};
  jpeg_destroy_decompress(&info);  // also after a failed creation: it frees only what was made
  return pixels;
}

// libpng's simplified reader reports failure by its result, never by a jump.
Pixels decodePng(std::span<const std::uint8_t> bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return {};
  if (!sensibleSize(png.width, png.height)) {
    png_image_free(&png);
    return {};
  }
  png.format = PNG_FORMAT_RGBA;
  Pixels pixels = blankPixels(static_cast<int>(png.width), static_cast<int>(png.height));
  if (!png_image_finish_read(&png, nullptr, pixels.rgba.data(), 0, nullptr)) {
    png_image_free(&png);
    return {};
  }
  return pixels;
}

// PCX: a 128-byte header, run-length coded scan lines of one or more colour
// planes, and for 256 colours a palette at the end.
Pixels decodePcx(std::span<const std::uint8_t> bytes) {
  if (pictureFormatOf(bytes) != PictureFormat::pcx || bytes[2] != 1) return {};
  const int bitsPerPixel = bytes[3];
  const int width = littleEndian16(bytes, 8) - littleEndian16(bytes, 4) + 1;
  const int height = littleEndian16(bytes, 10) - littleEndian16(bytes, 6) + 1;
  const int planes = bytes[65];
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
  const std::size_t lineSize = static_cast<std::size_t>(bytesPerLine) * planes;
  if (lineSize * height > (bytes.size() - 128) * 32) return {};
  std::vector<std::uint8_t> raw(lineSize * height);
  std::size_t in = 128;
  for (std::size_t out = 0; out < raw.size();) {
    if (in >= bytes.size()) return {};
    std::uint8_t byte = bytes[in++];
    std::size_t count = 1;
    if ((byte & 0xC0) == 0xC0) {
      if (in >= bytes.size()) return {};
      count = byte & 0x3F;
      byte = bytes[in++];
    }
    for (; count > 0 && out < raw.size(); --count) raw[out++] = byte;
  }

  using Colour = std::array<std::uint8_t, 3>;
  std::array<Colour, 256> palette{};
  auto readPalette = [&](std::size_t at, int count) {
    for (int i = 0; i < count; ++i) std::copy_n(bytes.data() + at + std::size_t(i) * 3, 3, palette[i].data());
  };
  if (paletted) {
    if (bytes.size() < 128 + 769 || bytes[bytes.size() - 769] != 0x0C) return {};
    readPalette(bytes.size() - 768, 256);
  } else if (sixteenColours) {
    readPalette(16, 16);
    if (bitsPerPixel == 1 && planes == 1) palette[1] = {255, 255, 255};
  }

  Pixels pixels = blankPixels(width, height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* line = raw.data() + y * lineSize;
    for (int x = 0; x < width; ++x) {
      Colour colour;
      if (trueColour) {
        colour = {line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]};
      } else if (paletted) {
        colour = palette[line[x]];
      } else if (bitsPerPixel == 4) {
        colour = palette[(line[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F];
      } else {
        int index = 0;
        for (int plane = 0; plane < planes; ++plane) {
          index |= ((line[plane * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << plane;
        }
        colour = palette[static_cast<std::size_t>(index)];
      }
      std::uint8_t* pixel = pixels.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      std::copy(colour.begin(), colour.end(), pixel);
      pixel[3] = 255;
    }
  }
  return pixels;
}

std::vector<Frame> decodeGif(std::span<const std::uint8_t> bytes) {
  return gifFrames(bytes, std::numeric_limits<std::int64_t>::max());
}

Pixels decodePicture(std::span<const std::uint8_t> bytes) {
  switch (pictureFormatOf(bytes)) {
    case PictureFormat::jpeg: return decodeJpeg(bytes);
    case PictureFormat::png: return decodePng(bytes);
    case PictureFormat::pcx: return decodePcx(bytes);
    case PictureFormat::gif: {
      std::vector<Frame> frames = gifFrames(bytes, 1);
      return frames.empty() ? Pixels{} : std::move(frames.front().pixels);
    }
    case PictureFormat::bmp:
    case PictureFormat::ico:
    case PictureFormat::cur:
    case PictureFormat::none: break;
  }
  return {};
}

}  // namespace ganvor::pictures
