#include "pictures/picture_decoding.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "pictures.h"

namespace ganvor::pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;

Bytes fromString(const std::string& bytes) { return Bytes(bytes.begin(), bytes.end()); }

Rgba pixelAt(const Pixels& pixels, int x, int y) {
  const std::uint8_t* pixel = pixels.rgba.data() + (static_cast<std::size_t>(y) * pixels.width + x) * 4;
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// A PCX of 256 colours: header, run-length coded lines, then the palette.
Bytes pcx8(int width, int height, const Bytes& pixels, const std::vector<std::array<std::uint8_t, 3>>& colours) {
  Bytes bytes(128, 0);
  bytes[0] = 0x0A;
  bytes[1] = 5;
  bytes[2] = 1;
  bytes[3] = 8;
  bytes[8] = static_cast<std::uint8_t>(width - 1);
  bytes[10] = static_cast<std::uint8_t>(height - 1);
  bytes[65] = 1;
  bytes[66] = static_cast<std::uint8_t>(width);
  for (std::uint8_t pixel : pixels) {
    if (pixel >= 0xC0) bytes.push_back(0xC1);  // a run of one, as values this high must be written
    bytes.push_back(pixel);
  }
  bytes.push_back(0x0C);
  for (std::size_t i = 0; i < 256; ++i) {
    auto colour = i < colours.size() ? colours[i] : std::array<std::uint8_t, 3>{};
    bytes.insert(bytes.end(), colour.begin(), colour.end());
  }
  return bytes;
}

// GIFs written by giflib's own encoder, with what ours never writes:
// frames smaller than the picture, transparency, disposal and interlacing.
struct GifFrameSpec {
  int left, top, width, height;
  std::vector<GifPixelType> indices;  // row by row from the top
  int delayHundredths = 10;
  int disposal = DISPOSAL_UNSPECIFIED;
  int transparent = NO_TRANSPARENT_COLOR;
  bool interlaced = false;
};

int appendGifBytes(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<Bytes*>(gif->UserData)->insert(static_cast<Bytes*>(gif->UserData)->end(), bytes, bytes + count);
  return count;
}

// Palette: 0 black, 1 red, 2 green, 3 blue.
Bytes writeGif(int width, int height, const std::vector<GifFrameSpec>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, appendGifBytes, &error);
  EGifSetGifVersion(gif, true);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* palette = GifMakeMapObject(4, colours);
  EGifPutScreenDesc(gif, width, height, 2, 0, palette);
  for (const GifFrameSpec& frame : frames) {
    GraphicsControlBlock control{frame.disposal, false, frame.delayHundredths, frame.transparent};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, nullptr);
    std::vector<int> rows;
    for (auto [first, step] : frame.interlaced ? std::vector<std::pair<int, int>>{{0, 8}, {4, 8}, {2, 4}, {1, 2}}
                                               : std::vector<std::pair<int, int>>{{0, 1}}) {
      for (int row = first; row < frame.height; row += step) rows.push_back(row);
    }
    std::vector<GifPixelType> indices = frame.indices;  // giflib takes the lines as its own to write from
    for (int row : rows) EGifPutLine(gif, indices.data() + static_cast<std::size_t>(row) * frame.width, frame.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(palette);
  return out;
}

constexpr Rgba kNone{0, 0, 0, 0}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

TEST(DecodePicture, EveryKindByItsLeadingBytes) {
  struct Case {
    const char* what;
    Bytes bytes;
    PictureFormat format;
    int width, height;  // 0: decoded by the system, not here
  };
  const Case cases[] = {
      {"jpeg", fromString(sample::jpegPicture({120, 80, 3, false})), PictureFormat::jpeg, 120, 80},
      {"png", fromString(sample::pngPicture({64, 48, 4, false})), PictureFormat::png, 64, 48},
      {"gif", fromString(sample::gifPicture({30, 20, 5, false})), PictureFormat::gif, 30, 20},
      {"pcx", pcx8(3, 2, {0, 1, 2, 2, 1, 0xC5}, {{255, 0, 0}}), PictureFormat::pcx, 3, 2},
      {"bmp", {'B', 'M', 0x46, 0, 0, 0}, PictureFormat::bmp, 0, 0},
      {"ico", {0, 0, 1, 0, 1, 0}, PictureFormat::ico, 0, 0},
      {"cur", {0, 0, 2, 0, 1, 0}, PictureFormat::cur, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pictureFormatOf(c.bytes), c.format);
    Pixels pixels = decodePicture(c.bytes);
    EXPECT_EQ(pixels.width, c.width);
    EXPECT_EQ(pixels.height, c.height);
    EXPECT_EQ(pixels.rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4);
  }
  Pixels jpeg = decodeJpeg(fromString(sample::jpegPicture({8, 8, 3, false})));
  ASSERT_FALSE(jpeg.empty());
  EXPECT_EQ(pixelAt(jpeg, 7, 7)[3], 255);  // a JPEG is opaque
}

TEST(DecodePicture, PcxColoursComeFromItsPalette) {
  Pixels pixels = decodePcx(pcx8(3, 2, {0, 1, 2, 2, 1, 0}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
  ASSERT_EQ(pixels.width, 3);
  EXPECT_EQ(pixelAt(pixels, 0, 0), kRed);
  EXPECT_EQ(pixelAt(pixels, 1, 0), kGreen);
  EXPECT_EQ(pixelAt(pixels, 0, 1), kBlue);
}

TEST(DecodePicture, DamagedOrUnknownDecodesToNothing) {
  Bytes jpeg = fromString(sample::jpegPicture({120, 80, 3, false}));
  Bytes png = fromString(sample::pngPicture({64, 48, 4, false}));
  Bytes gif = writeGif(4, 2, {{0, 0, 4, 2, {1, 1, 1, 1, 2, 2, 2, 2}}});
  Bytes hugePng = png;
  hugePng[16] = 0x7F;  // the header claims a width of two thousand million
  Bytes pcx = pcx8(3, 2, {}, {});
  Bytes hugeGif = gif;
  hugeGif[7] = hugeGif[9] = 0x7F;  // a screen of a thousand million pixels
  const Bytes cases[] = {
      Bytes(jpeg.begin(), jpeg.begin() + 200),  // cut off in its tables
      {0xFF, 0xD8, 0xFF, 0xE0, 'g', 'a', 'r', 'b', 'a', 'g', 'e'},
      Bytes(png.begin(), png.begin() + 60),  // cut off in its data
      hugePng,
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
      Bytes(gif.begin(), gif.end() - 6),  // cut off in its only frame
      hugeGif,
      {'G', 'I', 'F', '8', '9', 'a'},
      Bytes(pcx.begin(), pcx.begin() + 130),  // lines missing
      fromString("<html>not a picture</html>"),
      {},
  };
  for (const Bytes& bytes : cases) EXPECT_TRUE(decodePicture(bytes).empty()) << bytes.size();
}

TEST(DecodeGif, FramesAreDrawnOverWhatTheOneBeforeLeft) {
  // A 4 × 1 picture: red, then blue over the middle two with the second one
  // transparent, each frame leaving the picture as its disposal says.
  auto frames = [](int disposal) {
    return std::vector<GifFrameSpec>{
        {0, 0, 4, 1, {1, 1, 1, 1}, 10, DISPOSE_DO_NOT}, {1, 0, 2, 1, {3, 0}, 10, disposal, 0}, {3, 0, 1, 1, {2}, 10}};
  };
  struct Case {
    const char* disposal;
    int mode;
    std::array<Rgba, 4> last;
  };
  const Case cases[] = {
      {"kept", DISPOSE_DO_NOT, {kRed, kBlue, kRed, kGreen}},
      {"cleared", DISPOSE_BACKGROUND, {kRed, kNone, kNone, kGreen}},
      {"restored", DISPOSE_PREVIOUS, {kRed, kRed, kRed, kGreen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disposal);
    std::vector<Frame> decoded = decodeGif(writeGif(4, 1, frames(c.mode)));
    ASSERT_EQ(decoded.size(), 3U);
    EXPECT_EQ(pixelAt(decoded[1].pixels, 1, 0), kBlue);
    EXPECT_EQ(pixelAt(decoded[1].pixels, 2, 0), kRed);  // through the transparent index
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(decoded[2].pixels, x, 0), c.last[x]) << x;
  }
}

TEST(DecodeGif, DelaysInterlacingAndDamage) {
  std::vector<Frame> timed =
      decodeGif(writeGif(1, 1, {{0, 0, 1, 1, {1}, 50}, {0, 0, 1, 1, {2}, 0}, {0, 0, 1, 1, {3}, 1}}));
  ASSERT_EQ(timed.size(), 3U);
  EXPECT_EQ(timed[0].delayMilliseconds, 500);
  EXPECT_EQ(timed[1].delayMilliseconds, 100);  // no time, or almost none, stands for a tenth of a second
  EXPECT_EQ(timed[2].delayMilliseconds, 100);

  std::vector<GifPixelType> rows{1, 2, 3, 1, 2, 3, 1, 2, 3, 1};
  std::vector<Frame> interlaced = decodeGif(writeGif(1, 10, {{0, 0, 1, 10, rows, 10, 0, -1, true}}));
  ASSERT_EQ(interlaced.size(), 1U);
  const Rgba colours[] = {kNone, kRed, kGreen, kBlue};
  for (int y = 0; y < 10; ++y) EXPECT_EQ(pixelAt(interlaced[0].pixels, 0, y), colours[rows[y]]) << y;

  // Damage in the second frame keeps the first.
  Bytes two = writeGif(2, 2, {{0, 0, 2, 2, {1, 1, 1, 1}}, {0, 0, 2, 2, {2, 2, 2, 2}}});
  std::vector<Frame> kept = decodeGif(Bytes(two.begin(), two.end() - 5));
  ASSERT_EQ(kept.size(), 1U);
  EXPECT_EQ(pixelAt(kept[0].pixels, 1, 1), kRed);
}

}  // namespace
}  // namespace ganvor::pictures
