/*
 * Checks that each bundled artwork decodes to its stated picture format and pixel size, and that
 * the empty artwork has no bytes. It also checks that the loading animation has frames that differ
 * from one another with a set delay, and that the program icon exists at every listed size but not
 * at an unlisted one.
 */
#include "frontend/artwork.h"

#include <gtest/gtest.h>

#include "pictures/picture_decoding.h"

namespace ganvor::frontend {
namespace {

using pictures::PictureFormat;

// Each case pairs an artwork with the format detected from its bytes and the size that decoding
// yields. The artwork's enum value is streamed into each failure message so a failing case can be
// told apart.
TEST(Artwork, PicturesOfTheStatedKindsAndSizes) {
  const struct {
    Artwork artwork;
    PictureFormat format;
    int width, height;
  } cases[] = {
      {Artwork::taobaoBadge, PictureFormat::png, 261, 200},
      {Artwork::tmallBadge, PictureFormat::png, 200, 200},
      {Artwork::alibabaBadge, PictureFormat::png, 347, 200},
      {Artwork::pinduoduoBadge, PictureFormat::png, 220, 216},
      {Artwork::informationSign, PictureFormat::png, 200, 200},
      {Artwork::previewPlaceholder, PictureFormat::jpeg, 400, 400},
      {Artwork::loadingAnimation, PictureFormat::gif, 400, 300},
  };
  for (const auto& c : cases) {
    std::span<const std::uint8_t> bytes = artworkBytes(c.artwork);
    EXPECT_EQ(pictures::pictureFormatOf(bytes), c.format) << static_cast<int>(c.artwork);
    pictures::Pixels pixels = pictures::decodePicture(bytes);
    EXPECT_EQ(pixels.width, c.width) << static_cast<int>(c.artwork);
    EXPECT_EQ(pixels.height, c.height) << static_cast<int>(c.artwork);
  }
  EXPECT_TRUE(artworkBytes(Artwork::none).empty());

  std::vector<pictures::Frame> loading = pictures::decodeGif(artworkBytes(Artwork::loadingAnimation));
  // The frame count is asserted, not just expected, so that the comparisons below never index past
  // the end of a shorter list.
  ASSERT_EQ(loading.size(), 13U);
  EXPECT_NE(loading[0].pixels.rgba, loading[1].pixels.rgba);  // it moves
  EXPECT_EQ(loading[0].delayMilliseconds, 80);
}

TEST(Artwork, TheIconIsDrawnForEachSize) {
  for (int size : kProgramIconSizes) {
    pictures::Pixels icon = pictures::decodePng(programIconPng(size));
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
  }
  // Asking for size 20 yields no bytes, so a size outside the listed ones gets no icon.
  EXPECT_TRUE(programIconPng(20).empty());
}

}  // namespace
}  // namespace ganvor::frontend
