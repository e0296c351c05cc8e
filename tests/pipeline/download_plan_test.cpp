#include "pipeline/download_plan.h"

#include <gtest/gtest.h>

#include "os/file_system.h"
#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

TEST(WorkersFor, EachFamilyStartsItsWorkersInBoxOrder) {
  using enum Worker;
  const Categories all{true, true, true, true};
  EXPECT_EQ(workersFor(PlatformFamily::tmall, all),
            (std::vector{mainImages, attributeImages, detailImages, customAreaImages, attributeText}));
  EXPECT_EQ(workersFor(PlatformFamily::taobao, all),
            (std::vector{mainImages, attributeImages, taobaoDetailImages, attributeText}));
  EXPECT_EQ(workersFor(PlatformFamily::alibaba, all),
            (std::vector{mainImages, attributeImages, detailImages, attributeText}));
  EXPECT_EQ(workersFor(PlatformFamily::pinduoduo, all),
            (std::vector{pinduoduoMainImages, attributeImages, pinduoduoDetailImages, attributeText}));
  EXPECT_EQ(workersFor(PlatformFamily::tmall, {.detailImages = true}), (std::vector{detailImages, customAreaImages}));
  EXPECT_TRUE(workersFor(PlatformFamily::tmall, {}).empty());
}

TEST(PlannedDownloadCount, EachTickedBoxAddsTheFilesOfItsWorkers) {
  ItemTask task;
  task.mainImageUrls = {"m1", "m2"};
  task.attributeImageUrls = {"a1", "a2", "a3"};
  task.detailImageUrls = {"d1"};
  task.customAreaImageUrls = {"c1", "c2"};
  auto count = [&task](PlatformFamily family, Categories ticked) {
    return plannedDownloadCount(planDownloads(family, ticked, task));
  };
  EXPECT_EQ(count(PlatformFamily::tmall, {.attributeText = true}), 1);
  EXPECT_EQ(count(PlatformFamily::tmall, {.attributeImages = true}), 3);
  EXPECT_EQ(count(PlatformFamily::tmall, {.detailImages = true}), 3);  // the custom-area images count too
  EXPECT_EQ(count(PlatformFamily::taobao, {.detailImages = true}), 1);
  EXPECT_EQ(count(PlatformFamily::tmall, {true, true, true, true}), 9);
  EXPECT_EQ(plannedDownloadCount(planDownloads(PlatformFamily::alibaba, {true, true, true, false}, ItemTask{})), 0);
}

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

struct FileCase {
  Worker worker;
  std::string_view listed;
  std::string_view name;
  std::string_view fetched;
};

TEST(PlanJob, NamesAndAddressesOfEachWorker) {
  using enum Worker;
  const std::string_view customArea1 = "自定义区1"_cp936;
  const FileCase cases[] = {
      {mainImages, "//h/x.jpg", "1.jpg", "http://h/x.jpg"},
      {mainImages, "https://h/x.JPG", "1.JPG", "https://h/x.JPG"},
      {mainImages, "//h/x.png", "1.jpg", "http://h/x.png"},
      {mainImages, "//h/x.jpg_430x430q90.jpg", "1.jpg", "http://h/x.jpg_430x430q90.jpg"},
      {mainImages, "HTTP://h/x.jpg", "1.jpg", "http:HTTP://h/x.jpg"},  // the scheme test counts case
      {mainImages, "//h/x.jpg?s=1", "1.jpg?s=1", "http://h/x.jpg?s=1"},
      {detailImages, "//h/x.gif", "1.gif", "//h/x.gif"},
      {detailImages, "http://h/x.GIF", "1.jpg", "http://h/x.GIF"},
      {detailImages, "http://h/x.png", "1.jpg", "http://h/x.png"},
      {detailImages, "http://h/x.jpg?v=2", "1.jpg", "http://h/x.jpg?v=2"},
      {pinduoduoMainImages, "//h/x.png", "1.jpg", "http://h/x.png"},
      {pinduoduoDetailImages, "https://h/x.gif", "1.jpg", "https://h/x.gif"},
      {taobaoDetailImages, "1abc.png", "1.png", "https://img.alicdn.com/imgextra/i1/42/TB1abc.png"},
      // The only "." stands in the host name, and the slashes of the rest are no separators in a name.
      {taobaoDetailImages, "1abc", "1.com imgextra i1 42 TB1abc", "https://img.alicdn.com/imgextra/i1/42/TB1abc"},
  };
  for (const FileCase& c : cases) {
    ItemTask task;
    task.itemFolder = "D\\t";
    task.sellerId = "42";
    for (TextList* list : {&task.mainImageUrls, &task.detailImageUrls}) *list = {c.listed};
    DownloadJob job = planJob(c.worker, task);
    ASSERT_EQ(job.files.size(), 1u) << c.listed;
    EXPECT_EQ(job.files[0].name, c.name) << c.listed;
    EXPECT_EQ(job.files[0].address, c.fetched) << c.listed;
    EXPECT_FALSE(job.files[0].content);
    EXPECT_EQ(job.itemFolder, "D\\t");
  }

  ItemTask custom;
  custom.customAreaImageUrls = {"//h/c.gif", "http://h/c.jpg"};
  DownloadJob job = planJob(customAreaImages, custom);
  EXPECT_EQ(job.subFolder, "详情图"_cp936);
  EXPECT_EQ(job.files[0].name, joinText({customArea1, ".gif"}));
  EXPECT_EQ(job.files[0].address, "http://h/c.gif");
  EXPECT_EQ(job.files[1].address, "http:http://h/c.jpg");  // a scheme already there is not looked for
}

TEST(PlanJob, AttributeImagesTakeTheirCleanedNamesOrTheirNumbers) {
  ItemTask task;
  task.attributeImageUrls = {"//h/a.jpg", "//h/b.png", "//h/c.jpg"};
  task.attributeNames = {"红色/大号"_cp936, "蓝?"_cp936};
  DownloadJob job = planJob(Worker::attributeImages, task);
  EXPECT_EQ(job.subFolder, "属性图"_cp936);
  ASSERT_EQ(job.files.size(), 3u);
  EXPECT_EQ(job.files[0].name, "红色 大号.jpg"_cp936);
  EXPECT_EQ(job.files[1].name, "蓝 .jpg"_cp936);
  EXPECT_EQ(job.files[2].name, "3.jpg");
}

TEST(SafeName, KeepsEveryNameTheFileSystemTakesAsOne) {
  const std::string_view kept[] = {"1.jpg", "乗"_cp936, "...", "a b", "", "属性文本.txt"_cp936};
  for (std::string_view name : kept) EXPECT_EQ(safeName(name), name);

  const std::pair<std::string_view, std::string_view> mended[] = {
      {".", "_"}, {"..", "__"}, {"1.jpg/x", "1.jpg x"}, {"a\\b", "a b"}};
  for (const auto& [name, safe] : mended) EXPECT_EQ(safeName(name), safe) << name;

  // A lead byte before a slash is no character: the conversion leaves the slash standing.
  for (std::string_view hostile : {"\x81/..", "\xFF\\x", "\xA2\x5C"}) {
    std::filesystem::path native = os::nativePath(safeName(hostile));
    EXPECT_EQ(std::distance(native.begin(), native.end()), 1) << native;
    EXPECT_NE(native, "..");
  }
}

TEST(AttributeText, LinesJoinedByCrLfWithoutAFinalLineEnd) {
  ItemTask task;
  task.shopName = "A";
  task.title = "B";
  task.attributeLines = {"品牌:X"_cp936, "颜色:Y"_cp936};
  EXPECT_EQ(bytesToText(attributeText(task)), "店铺名称：A\r\n宝贝名称：B\r\n宝贝卖点描述：\r\n品牌:X\r\n颜色:Y"_cp936);
  EXPECT_EQ(bytesToText(attributeText(ItemTask{})), "店铺名称：\r\n宝贝名称：\r\n宝贝卖点描述："_cp936);

  DownloadJob job = planJob(Worker::attributeText, task);
  EXPECT_TRUE(job.subFolder.empty());
  ASSERT_EQ(job.files.size(), 1u);
  EXPECT_EQ(job.files[0].name, "属性文本.txt"_cp936);
  EXPECT_EQ(job.files[0].content, attributeText(task));
}

}  // namespace
}  // namespace ganvor
