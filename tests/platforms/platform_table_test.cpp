/*
 * Checks the platform table: how each row recognizes links and forms addresses, and that each
 * example link reaches its own analyser through the pipeline. It also checks how download jobs are
 * planned for each ticked box, and how they are counted, named and addressed.
 */
#include "platforms/platform_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "os/file_system.h"
#include "pipeline/download_plan.h"
#include "pipeline/item_pipeline.h"
#include "pipeline/link_recognition.h"
#include "support/folder_tree.h"
#include "support/recording_window.h"
#include "text/conversion.h"
#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

// Looks up a row by name; a name missing from the table is reported as a test failure.
const Platform& platform(std::string_view name) {
  const PlatformTable& table = platformTable();
  auto found = std::ranges::find(table, name, &Platform::name);
  EXPECT_NE(found, table.end()) << name;
  return *found;
}

// A Pinduoduo address is formed with https even from an http link. The expected platform is the
// name of the row that platformOf returns, or empty when it returns none.
TEST(RecognizeItemLink, Table) {
  struct Case {
    std::string_view link, itemId, address, platform;  // platform empty: none claims the link
  };
  const Case cases[] = {
      {"https://detail.tmall.com/item.htm?spm=x&id=123&skuId=9", "123", "https://detail.tmall.com/item.htm?id=123",
       "Tmall"},
      {"https://detail.tmall.com/item.htm?spm=x&id=123", "123", "https://detail.tmall.com/item.htm?id=123",
       "Tmall"},  // no "&" after the identifier: the fallback takes the rest
      {"https://chaoshi.detail.tmall.com/item.htm?id=5&x=1", "5", "https://chaoshi.detail.tmall.com/item.htm?id=5",
       "Tmall"},
      {"https://detail.tmall.hk/hk/item.htm?id=8&a=b", "8", "https://detail.tmall.hk/hk/item.htm?id=8", "Tmall"},
      // Without its scheme a plain Tmall link gets an identifier but no address.
      {"detail.tmall.com/item.htm?id=123&x", "123", "", "Tmall"},
      {"https://item.taobao.com/item.htm?ns=1&id=55&abbucket=2", "55", "https://item.taobao.com/item.htm?id=55",
       "Taobao"},
      {"https://item.taobao.com/item.htm?id=55&ns=1", "55&ns=1", "https://item.taobao.com/item.htm?id=55&ns=1",
       "Taobao"},  // "?id=" is not "&id=": the fallback keeps the later parameters
      {"https://detail.1688.com/offer/6123.html?spm=a", "6123", "https://m.1688.com/offer/6123.html", "1688"},
      {"http://mobile.yangkeduo.com/goods.html?goods_id=77&page_from=1", "77",
       "https://mobile.yangkeduo.com/goods.html?goods_id=77", "Pinduoduo"},
      {"http://mobile.yangkeduo.com/goods.html?goods_id=77", "77",
       "https://mobile.yangkeduo.com/goods.html?goods_id=77", "Pinduoduo"},
      // A later platform overwrites an earlier one; the dispatch takes the first.
      {"https://item.taobao.com/item.htm?x=1&id=9&r=https://detail.tmall.com", "9",
       "https://item.taobao.com/item.htm?id=9", "Tmall"},
      // Platforms found without an identifier are refused.
      {"https://detail.tmall.com/shop.htm", "", "", "Tmall"},
      {"https://item.taobao.com/", "", "", "Taobao"},
      {"https://detail.1688.com/page/x.html", "", "", "1688"},
      {"http://mobile.yangkeduo.com/", "", "", "Pinduoduo"},
      {"https://www.jd.com/item.htm?id=1&", "", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    ItemLink found = recognizeItemLink(platformTable(), c.link);
    EXPECT_EQ(found.itemId, c.itemId) << c.link;
    EXPECT_EQ(found.address, c.address) << c.link;
    const Platform* claimant = platformOf(platformTable(), c.link);
    EXPECT_EQ(claimant ? claimant->name : "", c.platform) << c.link;
  }
}

// Each descriptor's example link, pasted and sent, reaches that descriptor's
// own analyser with the address its own rule forms.
TEST(PlatformTable, EveryExampleLinkReachesItsOwnAnalyser) {
  // Only the attribute text box is ticked, and the download folder is named by the process id and
  // removed at the end.
  auto window = std::make_shared<testing::RecordingWindow>();
  window->ticked = {.attributeText = true};
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("ganvor-table-" + std::to_string(getpid()));
  window->directory = utf8ToLocal(os::utf8Of(directory));
  std::vector<std::pair<std::string_view, Text>> reached;
  // This is a copy of the table whose analysers only record the row's name and the address handed
  // to them, so the rows' own analysers never run.
  PlatformTable table = platformTable();
  for (Platform& row : table) {
    row.analyse = [&reached, name = row.name](ItemPipeline&, const Text& address, const Text&) {
      reached.emplace_back(name, address);
    };
  }
  ItemPipeline pipeline(window, table, testing::blankItemPage);
  for (const Platform& row : platformTable()) {
    SCOPED_TRACE(row.name);
    window->link = Text(row.exampleLink);
    pipeline.recognizeLink();
    pipeline.waitForWorkers();
    ASSERT_FALSE(reached.empty());
    EXPECT_EQ(reached.back().first, row.name);
    // The address must be the one the row's own itemLink rule forms from its example link, and it
    // must not be empty.
    EXPECT_EQ(reached.back().second, row.itemLink(row.exampleLink).address);
    EXPECT_FALSE(reached.back().second.empty());
    EXPECT_FALSE(row.hosts.empty());
  }
  // One recorded call per row shows that no example link went to two analysers or to none, and no
  // message was shown.
  EXPECT_EQ(reached.size(), platformTable().size());
  EXPECT_TRUE(window->messages.empty());
  pipeline.waitForWorkers();
  std::filesystem::remove_all(directory);
}

// One protocol-relative picture per list, and seller "42" for the Taobao description addresses.
ItemTask listedPictures() {
  ItemTask task;
  task.sellerId = "42";
  task.mainImageUrls = {"//h/m.png"};
  task.attributeImageUrls = {"//h/a.jpg"};
  task.detailImageUrls = {"//h/d.png"};
  task.customAreaImageUrls = {"//h/c.gif"};
  return task;
}

// Each job named by its folder and its first file, with the address fetched for it.
std::vector<std::string> jobsOf(std::string_view platformName, const Categories& ticked,
                                const ItemTask& task = listedPictures()) {
  // Each job is written as "subFolder/firstFile <- address", or "<- text" for a job that carries
  // its own content; the attribute text job has an empty sub-folder, so its line starts with "/".
  std::vector<std::string> jobs;
  for (const DownloadJob& job : planDownloads(platform(platformName), ticked, task)) {
    const PlannedFile& file = job.files.at(0);
    jobs.push_back(job.subFolder + "/" + file.name + " <- " + (file.content ? "text" : file.address));
  }
  return jobs;
}

TEST(PlatformTable, EachPlatformStartsItsWorkersInBoxOrder) {
  // Main and variant pictures gain "https:" and are named .jpg. Tmall keeps the detail address as
  // listed, while Taobao's description gains "https:" and keeps ".png".
  const Categories all{true, true, true, true};
  const std::string main("主图/1.jpg <- https://h/m.png"_cp936);
  const std::string variant("属性图/1.jpg <- https://h/a.jpg"_cp936);
  const std::string detail("详情图/1.jpg <- //h/d.png"_cp936);
  const std::string customArea("详情图/自定义区1.gif <- https://h/c.gif"_cp936);
  const std::string description("详情图/1.png <- https://h/d.png"_cp936);
  const std::string text("/属性文本.txt <- text"_cp936);
  // Jobs follow the order of the boxes. Only Tmall adds a custom-area job after its detail
  // pictures, and Taobao has a description job in place of both. Ticking nothing plans no job.
  EXPECT_EQ(jobsOf("Tmall", all), (std::vector{main, variant, detail, customArea, text}));
  EXPECT_EQ(jobsOf("Taobao", all), (std::vector{main, variant, description, text}));
  EXPECT_EQ(jobsOf("1688", all), (std::vector{main, variant, detail, text}));
  EXPECT_EQ(jobsOf("Pinduoduo", all), (std::vector{main, variant, detail, text}));
  EXPECT_EQ(jobsOf("Tmall", {.detailImages = true}), (std::vector{detail, customArea}));
  EXPECT_TRUE(jobsOf("Tmall", {}).empty());

  // Taobao's description list names files of the seller's folder in the image store.
  ItemTask listedFiles = listedPictures();
  listedFiles.detailImageUrls = {"1abc.png"};
  EXPECT_EQ(
      jobsOf("Taobao", {.detailImages = true}, listedFiles),
      std::vector<std::string>{std::string("详情图/1.png <- https://img.alicdn.com/imgextra/i1/42/TB1abc.png"_cp936)});
}

TEST(PlannedDownloadCount, EachTickedBoxAddsTheFilesOfItsWorkers) {
  ItemTask task;
  task.mainImageUrls = {"m1", "m2"};
  task.attributeImageUrls = {"a1", "a2", "a3"};
  task.detailImageUrls = {"d1"};
  task.customAreaImageUrls = {"c1", "c2"};
  auto count = [&task](std::string_view name, Categories ticked) {
    return plannedDownloadCount(planDownloads(platform(name), ticked, task));
  };
  EXPECT_EQ(count("Tmall", {.attributeText = true}), 1);
  EXPECT_EQ(count("Tmall", {.attributeImages = true}), 3);
  EXPECT_EQ(count("Tmall", {.detailImages = true}), 3);  // the custom-area images count too
  EXPECT_EQ(count("Taobao", {.detailImages = true}), 1);
  // Tmall with all boxes: 2 main + 3 attribute + 1 detail + 2 custom-area + 1 text = 9. Taobao's
  // detail box counts only its one description picture.
  EXPECT_EQ(count("Tmall", {true, true, true, true}), 9);
  // With nothing listed and the text box unticked, the three picture boxes plan no file.
  EXPECT_EQ(plannedDownloadCount(planDownloads(platform("1688"), {true, true, true, false}, ItemTask{})), 0);
}

// One planning case: a rule held by reference to a table row, a single listed entry, the expected
// file name and the expected fetched address.
struct FileCase {
  const PictureRule& rule;
  std::string_view listed;
  std::string name;
  std::string_view fetched;
};

TEST(PlanPictureJob, NamesAndAddressesOfEachPlatformsPictures) {
  const PictureRule& main = platform("Tmall").mainImages.at(0);
  const PictureRule& detail = platform("Tmall").detailImages.at(0);
  const PictureRule& customArea = platform("Tmall").detailImages.at(1);
  const PictureRule& goods = platform("Pinduoduo").mainImages.at(0);
  const PictureRule& goodsDetail = platform("Pinduoduo").detailImages.at(0);
  const PictureRule& taobaoDetail = platform("Taobao").detailImages.at(0);
  // Main pictures gain "https:" when they start with "//". Only a listed ".jpg" or ".JPG"
  // extension is kept, and any other becomes ".jpg". A "_430x430q90.jpg" size suffix is dropped
  // from the address. Upper-case "HTTP:" still gets "https:" prepended, and a query stays in the
  // name with "?" replaced by testing::kRefusedCharacter. Tmall detail keeps the listed address
  // and keeps ".gif" only in lower case. Pinduoduo names every picture ".jpg" and adds "https:"
  // only to main pictures.
  const FileCase cases[] = {
      {main, "//h/x.jpg", "1.jpg", "https://h/x.jpg"},
      {main, "https://h/x.JPG", "1.JPG", "https://h/x.JPG"},
      {main, "//h/x.png", "1.jpg", "https://h/x.png"},
      {main, "//h/x.png_430x430q90.jpg", "1.jpg", "https://h/x.png"},  // the original, not a size of it
      {main, "HTTP://h/x.jpg", "1.jpg", "https:HTTP://h/x.jpg"},       // the scheme test counts case
      {main, "//h/x.jpg?s=1", "1.jpg" + testing::kRefusedCharacter + "s=1", "https://h/x.jpg?s=1"},
      {detail, "//h/x.gif", "1.gif", "//h/x.gif"},
      {detail, "http://h/x.GIF", "1.jpg", "http://h/x.GIF"},
      {detail, "http://h/x.png", "1.jpg", "http://h/x.png"},
      {detail, "http://h/x.jpg?v=2", "1.jpg", "http://h/x.jpg?v=2"},
      {goods, "//h/x.png", "1.jpg", "https://h/x.png"},
      {goodsDetail, "https://h/x.gif", "1.jpg", "https://h/x.gif"},
      {taobaoDetail, "1abc.png", "1.png", "https://img.alicdn.com/imgextra/i1/42/TB1abc.png"},
      // The only "." stands in the host name, and the slashes of the rest are no separators in a name.
      {taobaoDetail, "1abc", "1.com imgextra i1 42 TB1abc", "https://img.alicdn.com/imgextra/i1/42/TB1abc"},
  };
  for (const FileCase& c : cases) {
    ItemTask task;
    task.itemFolder = "D\\t";
    task.sellerId = "42";
    // The one entry goes into both the main and the detail list, so whichever list the rule reads
    // finds it.
    for (TextList* list : {&task.mainImageUrls, &task.detailImageUrls}) *list = {c.listed};
    DownloadJob job = planPictureJob(c.rule, task);
    ASSERT_EQ(job.files.size(), 1u) << c.listed;
    EXPECT_EQ(job.files[0].name, c.name) << c.listed;
    EXPECT_EQ(job.files[0].address, c.fetched) << c.listed;
    EXPECT_FALSE(job.files[0].content);
    EXPECT_EQ(job.itemFolder, "D\\t");
  }

  ItemTask custom;
  custom.customAreaImageUrls = {"//h/c.gif", "http://h/c.jpg"};
  DownloadJob job = planPictureJob(customArea, custom);
  EXPECT_EQ(job.subFolder, "详情图"_cp936);
  EXPECT_EQ(job.files[0].name, joinText({"自定义区1"_cp936, ".gif"}));
  EXPECT_EQ(job.files[0].address, "https://h/c.gif");
  EXPECT_EQ(job.files[1].address, "https:http://h/c.jpg");  // a scheme already there is not looked for
}

}  // namespace
}  // namespace ganvor
