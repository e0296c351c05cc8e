#include "pictures.h"

#include <jpeglib.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <random>
#include <vector>

namespace ganvor::sample {
namespace {

// An RGB raster: a gradient in the seed's colours with diagonal stripes, or
// noise when asked for.
std::vector<std::uint8_t> drawRaster(const PictureSpec& spec) {
  std::vector<std::uint8_t> raster(static_cast<std::size_t>(spec.width * spec.height * 3));
  std::mt19937 random(spec.seed);
  const std::array<int, 3> tint{static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                                static_cast<int>(random() % 256)};
  std::size_t i = 0;
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) {
      bool stripe = ((x + y) / 12) % 2 == 0;
      for (int c = 0; c < 3; ++c) {
        int value = spec.noisy ? static_cast<int>(random() % 256) : (tint[c] + (stripe ? 0 : 96) + x + y) % 256;
        raster[i++] = static_cast<std::uint8_t>(value);
      }
    }
  }
  return raster;
}

void appendPngData(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void appendLittleEndian16(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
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
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(spec.width);
  info.image_height = static_cast<JDIMENSION>(spec.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &raster[static_cast<std::size_t>(info.next_scanline) * static_cast<std::size_t>(spec.width) * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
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
  png_set_write_fn(png, &picture, appendPngData, nullptr);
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

// A GIF of 128 grey-tinted colours. Every code is written as a literal, one
// byte wide, with a clear code before the table would need wider codes: a
// valid stream any decoder reads, without a real LZW compressor.
std::string gifPicture(const PictureSpec& spec) {
  constexpr int kMinimumCodeSize = 7;
  constexpr int kClear = 1 << kMinimumCodeSize;
  constexpr int kEnd = kClear + 1;
  constexpr int kLiteralsPerClear = 120;
  std::vector<std::uint8_t> raster = drawRaster(spec);

  std::string out = "GIF89a";
  appendLittleEndian16(out, spec.width);
  appendLittleEndian16(out, spec.height);
  out += static_cast<char>(0xF6);  // global colour table of 128 entries
  out += '\0';
  out += '\0';
  for (int i = 0; i < 128; ++i) {
    out += static_cast<char>(i * 2);
    out += static_cast<char>(255 - i * 2);
    out += static_cast<char>((i * 7 + static_cast<int>(spec.seed)) % 256);
  }
  out += ',';
  appendLittleEndian16(out, 0);
  appendLittleEndian16(out, 0);
  appendLittleEndian16(out, spec.width);
  appendLittleEndian16(out, spec.height);
  out += '\0';
  out += static_cast<char>(kMinimumCodeSize);

  std::string codes;
  for (std::size_t pixel = 0; pixel * 3 < raster.size(); ++pixel) {
    if (pixel % kLiteralsPerClear == 0) codes += static_cast<char>(kClear);
    codes += static_cast<char>(raster[pixel * 3] / 2);
  }
  codes += static_cast<char>(kEnd);
  for (std::size_t at = 0; at < codes.size(); at += 255) {
    std::string block = codes.substr(at, 255);
    out += static_cast<char>(block.size());
    out += block;
  }
  out += '\0';
  out += ';';
  return out;
}

}  // namespace ganvor::sample
