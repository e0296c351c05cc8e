/*
 * Tests the pure planning steps of a download: the extension read from a picture address, the
 * original address behind a store's derived one, the files a picture rule plans for an item, the
 * mending of page text into single file names, and the attribute text file. Texts are CP936 bytes
 * made by the _cp936 literal, so several cases check that the second byte of a double-byte
 * character is never read as "." or a separator.
 */
#include "pipeline/download_plan.h"

#include <gtest/gtest.h>

#include "os/file_system.h"
#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

TEST(ImageExtension, FollowsTheShellRule) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"//img/O1CN01ab.jpg_430x430q90.jpg", ".jpg"},
      {"http://h/a.jpg?x=1", ".jpg?x=1"},
      {"http://img.host.com/abc", ".com/abc"},  // a "/" does not forget the "."
      {"http://h/a.b\\c", ""},                  // a backslash does
      {"http://h/a.b c", ""},                   // and so does a space
      {"noextension", ""},
      {"", ""},
      {"a.jpg\xB5.", ".jpg\xB5."},    // the second byte of a character is no "."
      {"a.jpg\x81\\", ".jpg\x81\\"},  // nor a backslash
  };
  for (const auto& [address, extension] : cases) EXPECT_EQ(imageExtension(address), extension) << address;
}

// Size suffixes such as "_60x60q90.jpg", "_.webp", 1688's ".search" or ".310x310", and
// image-processing queries are cut back to the picture itself; a query such as "?sign=1", or
// digits and "_" inside a plain name, stay as they are.
TEST(OriginalPictureAddress, DropsWhatTheImageStoresDeriveFromTheOriginal) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"https://img.alicdn.com/imgextra/i1/22/O1CN01a.jpg", "https://img.alicdn.com/imgextra/i1/22/O1CN01a.jpg"},
      {"https://img.alicdn.com/i1/O1CN01a.jpg_.webp", "https://img.alicdn.com/i1/O1CN01a.jpg"},
      {"//img.alicdn.com/i1/TB1a.png_60x60q90.jpg", "//img.alicdn.com/i1/TB1a.png"},
      {"//img.alicdn.com/i1/TB1a.GIF_460x460Q90.jpg_.webp", "//img.alicdn.com/i1/TB1a.GIF"},
      {"https://cbu01.alicdn.com/img/ibank/O1CN01b_!!22-0-cib.search.jpg",
       "https://cbu01.alicdn.com/img/ibank/O1CN01b_!!22-0-cib.jpg"},
      {"https://cbu01.alicdn.com/img/ibank/O1CN01b_!!22-0-cib.310x310.jpg_.webp",
       "https://cbu01.alicdn.com/img/ibank/O1CN01b_!!22-0-cib.jpg"},
      {"https://img.pddpic.com/g/p1.jpeg?imageMogr2/thumbnail/400x/format/webp", "https://img.pddpic.com/g/p1.jpeg"},
      {"https://h/p.jpg?x-oss-process=image/resize,w_200", "https://h/p.jpg"},
      // A query that asks for something else, and names that only look derived, stay.
      {"https://h/p.jpg_60x60.jpg?sign=1", "https://h/p.jpg_60x60.jpg?sign=1"},
      {"https://h/photo_1.jpg", "https://h/photo_1.jpg"},
      {"https://h/a.2.jpg", "https://h/a.2.jpg"},
      {"https://h/v1.2x3/a.jpg", "https://h/v1.2x3/a.jpg"},
      {"https://h.jpg_x/a", "https://h.jpg_x/a"},
      {"", ""},
  };
  for (const auto& [address, original] : cases) EXPECT_EQ(originalPictureAddress(address), original) << address;
}

// Three images but two names: the slash in "红色/大号" becomes a space, and the third image, having no
// name, takes its position, 3.
TEST(PlanPictureJob, AttributeImagesTakeTheirCleanedNamesOrTheirNumbers) {
  const PictureRule variants{"属性图"_cp936, &ItemTask::attributeImageUrls, Naming::attributeName,
                             ExtensionRule::jpgInAnyCase, FetchRule::fixUp};
  ItemTask task;
  task.attributeImageUrls = {"//h/a.jpg", "//h/b.png", "//h/c.jpg"};
  task.attributeNames = {"红色/大号"_cp936, "蓝?"_cp936};
  DownloadJob job = planPictureJob(variants, task);
  EXPECT_EQ(job.subFolder, "属性图"_cp936);
  ASSERT_EQ(job.files.size(), 3u);
  EXPECT_EQ(job.files[0].name, "红色 大号.jpg"_cp936);
  // "b.png" still ends in ".jpg", as the jpgInAnyCase rule gives the file a ".jpg" extension
  // whatever the address says.
  EXPECT_EQ(job.files[1].name, "蓝 .jpg"_cp936);
  EXPECT_EQ(job.files[2].name, "3.jpg");
}

// Every name here must come back unchanged; "auxiliary" and "com10" only begin like device names.
TEST(SafeName, KeepsEveryNameTheFileSystemTakesAsOne) {
  const std::string_view kept[] = {"1.jpg", "乗"_cp936, "a b", "", "属性文本.txt"_cp936, "auxiliary.jpg", "com10.jpg"};
  for (std::string_view name : kept) EXPECT_EQ(safeName(name), name);

  // "." and ".." turn into underscores, so they can never name the current or parent folder, and
  // slashes become spaces.
  const std::pair<std::string_view, std::string_view> mended[] = {
      {".", "_"}, {"..", "__"}, {"1.jpg/x", "1.jpg x"}, {"a\\b", "a b"}};
  for (const auto& [name, safe] : mended) EXPECT_EQ(safeName(name), safe) << name;

  // Windows refuses more characters in a name and drops spaces and dots at
  // its end; elsewhere such names stand as they are.
  const std::pair<std::string_view, std::string_view> windowsNames[] = {
      {"...", "___"},
      {"红.jpg?x=1"_cp936, "红.jpg x=1"_cp936},
      {"a:b*c\"d<e>f|g", "a b c d e f g"},
      {"tab\there", "tab here"},
      {"新款 . "_cp936, "新款"_cp936},
      {"aux.jpg", "_aux.jpg"},
      {"Com1 .txt", "_Com1 .txt"},
  };
  // These cases expect different results on Windows and elsewhere, so one table covers both.
  for (const auto& [name, windowsName] : windowsNames) {
#ifdef _WIN32
    EXPECT_EQ(safeName(name), windowsName) << name;
#else
    EXPECT_EQ(safeName(name), name);
#endif
  }

  // A lead byte before a slash is no character: the conversion leaves the slash standing.
  for (std::string_view hostile : {"\x81/..", "\xFF\\x", "\xA2\x5C"}) {
    std::filesystem::path native = os::nativePath(safeName(hostile));
    EXPECT_EQ(std::distance(native.begin(), native.end()), 1) << native;
    EXPECT_NE(native, "..");
  }
}

// Three fixed headings come first, then the attribute lines; an empty task still gives all three
// headings.
TEST(AttributeText, LinesJoinedByCrLfWithoutAFinalLineEnd) {
  ItemTask task;
  task.shopName = "A";
  task.title = "B";
  task.attributeLines = {"品牌:X"_cp936, "颜色:Y"_cp936};
  EXPECT_EQ(bytesToText(attributeText(task)), "店铺名称：A\r\n宝贝名称：B\r\n宝贝卖点描述：\r\n品牌:X\r\n颜色:Y"_cp936);
  EXPECT_EQ(bytesToText(attributeText(ItemTask{})), "店铺名称：\r\n宝贝名称：\r\n宝贝卖点描述："_cp936);

  DownloadJob job = attributeTextJob(task);
  // An empty subFolder puts the text file straight into the item folder, beside the picture
  // folders.
  EXPECT_TRUE(job.subFolder.empty());
  ASSERT_EQ(job.files.size(), 1u);
  EXPECT_EQ(job.files[0].name, "属性文本.txt"_cp936);
  EXPECT_EQ(job.files[0].content, attributeText(task));
}

}  // namespace
}  // namespace ganvor
