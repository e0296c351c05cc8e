/*
 * Draws a repeatable RGB raster from a PictureSpec and encodes it as JPEG, PNG or GIF. Each
 * encoder calls drawRaster first, and the generator is seeded from the spec, so an equal spec
 * gives equal pixels. JPEG and PNG write into memory, through libjpeg's memory destination and a
 * libpng write callback. The GIF path maps the raster onto a palette tinted by the seed and passes
 * one frame to writeGif.
 */
#include "pictures.h"

#include <jpeglib.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <random>
#include <vector>

#include "pictures/gif_writer.h"

namespace ganvor::sample {
namespace {

// An RGB raster: a gradient in the seed's colours with diagonal stripes, or
// noise when asked for.
std::vector<std::uint8_t> drawRaster(const PictureSpec& spec) {
  // Three bytes per pixel, rows from top to bottom.
  std::vector<std::uint8_t> raster(static_cast<std::size_t>(spec.width * spec.height * 3));
  std::mt19937 random(spec.seed);
  // The generator's first three draws fix the tint, so equal seeds give equal pictures.
  const std::array<int, 3> tint{static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                                static_cast<int>(random() % 256)};
  std::size_t i = 0;
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) {
      // Stripes are bands 12 pixels wide along the anti-diagonal: where (x+y)/12 is even the tint
      // stays, and where it is odd 96 is added.
      bool stripe = ((x + y) / 12) % 2 == 0;
      for (int c = 0; c < 3; ++c) {
        // Noisy pixels draw each channel from the generator; otherwise a channel is tint plus
        // stripe offset plus x+y, wrapped at 256, so tint 200 at x=y=10 (band 1, odd) gives
        // (200+96+20)%256 = 60.
        int value = spec.noisy ? static_cast<int>(random() % 256) : (tint[c] + (stripe ? 0 : 96) + x + y) % 256;
        raster[i++] = static_cast<std::uint8_t>(value);
      }
    }
  }
  return raster;
}

// The libpng write callback: it appends each chunk to the std::string that pngPicture registered
// as the io pointer.
void appendPngData(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

std::string jpegPicture(const PictureSpec& spec) {
  std::vector<std::uint8_t> raster = drawRaster(spec);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows the buffer itself; size holds its length once compression
  // finishes.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(spec.width);
  info.image_height = static_cast<JDIMENSION>(spec.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Quality 90, with TRUE forcing baseline-compatible tables.
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Points at the row at next_scanline and writes one row per call.
    JSAMPROW row = &raster[static_cast<std::size_t>(info.next_scanline) * static_cast<std::size_t>(spec.width) * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // The bytes are copied out before jpeg_destroy_compress and free release the memory destination.
  std::string picture(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return picture;
}

std::string pngPicture(const PictureSpec& spec) {
  std::vector<std::uint8_t> raster = drawRaster(spec);
  std::string picture;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // All output goes to picture through appendPngData, and no flush callback is given.
  png_set_write_fn(png, &picture, appendPngData, nullptr);
  // 8-bit RGB without interlacing, which matches the raster's layout.
  png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < spec.height; ++y) {
    png_write_row(png, &raster[static_cast<std::size_t>(y) * static_cast<std::size_t>(spec.width) * 3]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return picture;
}

// A GIF of 128 colours tinted by the seed.
std::string gifPicture(const PictureSpec& spec) {
  std::vector<std::uint8_t> raster = drawRaster(spec);
  pictures::GifPalette palette{};
  for (int i = 0; i < pictures::kGifColours; ++i) {
    // Entry i gets red 2i, green 255-2i and a blue that shifts with the seed, so palettes of
    // different seeds differ only in blue.
    palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i * 2), static_cast<std::uint8_t>(255 - i * 2),
                                            static_cast<std::uint8_t>((i * 7 + static_cast<int>(spec.seed)) % 256)};
  }
  pictures::GifFrame frame;
  // The index is the pixel's red byte halved, from 0 to 127; green and blue are ignored.
  for (std::size_t pixel = 0; pixel * 3 < raster.size(); ++pixel) frame.indices.push_back(raster[pixel * 3] / 2);
  return pictures::writeGif(spec.width, spec.height, palette, {frame});
}

}  // namespace ganvor::sample
