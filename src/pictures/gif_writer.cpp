#include "pictures/gif_writer.h"

namespace ganvor::pictures {
namespace {

constexpr int kMinimumCodeSize = 7;
constexpr int kClear = 1 << kMinimumCodeSize;
constexpr int kEnd = kClear + 1;
constexpr std::size_t kLiteralsPerClear = 120;

void appendLittleEndian16(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void appendImage(std::string& out, int width, int height, const GifFrame& frame) {
  out += '\x21';  // graphic control extension: the frame's delay
  out += '\xF9';
  out += '\x04';
  out += '\x00';
  appendLittleEndian16(out, frame.delayHundredths);
  out += '\x00';
  out += '\x00';
  out += ',';
  appendLittleEndian16(out, 0);
  appendLittleEndian16(out, 0);
  appendLittleEndian16(out, width);
  appendLittleEndian16(out, height);
  out += '\0';
  out += static_cast<char>(kMinimumCodeSize);
  std::string codes;
  for (std::size_t pixel = 0; pixel < frame.indices.size(); ++pixel) {
    if (pixel % kLiteralsPerClear == 0) codes += static_cast<char>(kClear);
    codes += static_cast<char>(frame.indices[pixel] % kGifColours);
  }
  codes += static_cast<char>(kEnd);
  for (std::size_t at = 0; at < codes.size(); at += 255) {
    std::string block = codes.substr(at, 255);
    out += static_cast<char>(block.size());
    out += block;
  }
  out += '\0';
}

}  // namespace

std::string writeGif(int width, int height, const GifPalette& palette, const std::vector<GifFrame>& frames) {
  std::string out = "GIF89a";
  appendLittleEndian16(out, width);
  appendLittleEndian16(out, height);
  out += static_cast<char>(0xF6);  // a global colour table of 128 entries
  out += '\0';
  out += '\0';
  for (const auto& colour : palette) out.append(colour.begin(), colour.end());
  if (frames.size() > 1) {  // loop for ever
    out += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
    appendLittleEndian16(out, 0);
    out += '\0';
  }
  for (const GifFrame& frame : frames) appendImage(out, width, height, frame);
  out += ';';
  return out;
}

}  // namespace ganvor::pictures
