// Every platform end to end: the button, the analyser, the workers and the
// folder on disk, against the sample shop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "os/codepage.h"
#include "pipeline/item_pipeline.h"
#include "platforms/platform_table.h"
#include "sample_shop.h"
#include "support/folder_tree.h"
#include "support/recording_window.h"
#include "text/conversion.h"
#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;
using testing::contentOf;
using testing::treeOf;
namespace fs = std::filesystem;

class PlatformsTest : public ::testing::Test {
 protected:
  PlatformsTest() {
    configureWeb(shop->webSettings());
    fs::create_directories(root);
    window->directory = utf8ToLocal(root.string());
  }
  ~PlatformsTest() override {
    pipeline.waitForWorkers();
    configureWeb(WebSettings{});
    fs::remove_all(root);
  }

  // Pastes the link, presses the button and waits for every worker.
  void download(const std::string& link) {
    window->link = link;
    pipeline.recognizeLink();
    pipeline.waitForWorkers();
  }

  // The case's link pasted and pressed, or its saved page opened.
  void download(const sample::Case& c) {
    if (!c.savedPage) return download(c.link);
    window->link = c.link;
    pipeline.openSavedPage(Bytes(c.savedPage->begin(), c.savedPage->end()));
    pipeline.waitForWorkers();
  }

  sample::SampleShop* shop = &sample::sharedSampleShop();
  const fs::path root = fs::temp_directory_path() / ("ganvor-platforms-" + std::to_string(getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::shared_ptr<testing::RecordingWindow> window = std::make_shared<testing::RecordingWindow>();
  ItemPipeline pipeline{window, platformTable()};
};

// Every case of tests/data with expectations, one after the other through the
// same window, each into a download directory of its own: the row, the tree,
// the attribute text file, the pictures, the preview and the failures are the
// case's own. A new case is a new folder there.
TEST_F(PlatformsTest, EveryCaseLeavesWhatItExpects) {
  int checked = 0;
  for (const sample::Case& c : sample::sampleCases()) {
    if (c.expected.empty()) continue;
    SCOPED_TRACE(c.name);
    const fs::path directory = root / c.name;
    fs::create_directories(directory);
    window->directory = utf8ToLocal(directory.string());
    const std::size_t previews = window->previews.size();
    download(c);

    EXPECT_TRUE(window->messages.empty());
    ASSERT_EQ(window->rows.size(), static_cast<std::size_t>(++checked));
    const TaskRow& row = window->rows.back();
    EXPECT_EQ(os::localToUtf8(row.shopName), c.expectation("shop"));
    EXPECT_EQ(os::localToUtf8(row.title), c.expectation("title"));
    EXPECT_EQ(os::localToUtf8(window->rowStatus(checked - 1)), c.expectation("status"));
    EXPECT_EQ(pipeline.taskStatus(), TaskStatus::finished);
    std::vector<std::string> tree = treeOf(directory);
    EXPECT_EQ(tree, c.tree);

    auto textFile =
        std::ranges::find_if(tree, [](const std::string& entry) { return entry.ends_with("属性文本.txt"); });
    if (c.attributeText) {
      ASSERT_NE(textFile, tree.end());
      EXPECT_EQ(contentOf(directory / *textFile), *c.attributeText);
    }
    for (const std::string& picture : c.expectations("picture")) {
      std::size_t space = picture.find(' ');
      EXPECT_EQ(contentOf(directory / picture.substr(space + 1)), shop->picture(picture.substr(0, space))) << picture;
    }
    if (std::string preview = c.expectation("preview"); !preview.empty()) {
      ASSERT_EQ(window->previews.size(), previews + 1);
      EXPECT_EQ(std::string(window->previews.back().begin(), window->previews.back().end()), shop->picture(preview));
    }
    std::vector<std::string> failures;
    for (const FailedFile& file : pipeline.failedFiles()) failures.push_back(os::localToUtf8(failedFileText(file)));
    std::vector<std::string> expectedFailures = c.expectations("failed");
    if (!expectedFailures.empty()) {
      ASSERT_EQ(failures.size(), expectedFailures.size());
      for (std::size_t i = 0; i < failures.size(); ++i) {
        EXPECT_TRUE(failures[i].starts_with(expectedFailures[i])) << failures[i];
      }
    }
  }
  EXPECT_GE(checked, 20);
}

// A description service that does not answer whole with success is read for
// nothing, its error page's picture least of all, and is a failed file of the
// detail box: the row ends as failed.
TEST_F(PlatformsTest, AFailedDescriptionServiceIsAFailedFile) {
  struct ServiceCase {
    std::string caseName;
    std::string service;    // as the page names it
    std::string failingAs;  // what the page names instead
    std::string fetched;    // the address then fetched
    std::string reason;     // how the failure's reason starts
  };
  const std::string fault = "//img.alicdn.com/sample/fault/";
  std::vector<ServiceCase> cases;
  for (std::string answer : {"404", "500", "cut"}) {
    std::string reason = answer == "cut" ? "cut after 400 of" : "HTTP " + answer;
    std::string failing = fault + answer + ".jpg";
    cases.push_back({"1001-tmall", "//desc.alicdn.com/sample/tmall/1001.htm", failing, "https:" + failing, reason});
    cases.push_back({"1001-tmall", "//desc.alicdn.com/sample/custom/1001?", failing + "?", "https:" + failing, reason});
    cases.push_back(
        {"2004-taobao-2020", "//desc.alicdn.com/sample/taobao/2004.js", failing, "https:" + failing, reason});
    cases.push_back({"3001-1688", "//desc.alicdn.com/sample/1688/3001.js", failing, "https:" + failing, reason});
  }
  cases.push_back(
      {"2001-taobao", "itemId=2001&", "itemId=2001404&", "https://hws.alicdn.com/json/item_imgs.htm", "HTTP 404"});
  window->ticked = {.detailImages = true};
  for (const ServiceCase& c : cases) {
    SCOPED_TRACE(c.caseName + " " + c.failingAs);
    const sample::Case& sample = sample::sampleCase(c.caseName);
    std::string page = sample.served.front().page.body;
    ASSERT_NE(page.find(c.service), std::string::npos);
    page.replace(page.find(c.service), c.service.size(), c.failingAs);
    fs::remove_all(root);
    fs::create_directories(root);
    ItemPipeline item{window, platformTable()};  // a program of its own, where the item is not listed yet
    window->link = sample.link;
    item.openSavedPage(Bytes(page.begin(), page.end()));
    item.waitForWorkers();

    std::vector<FailedFile> failed = item.failedFiles();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].address, c.fetched);
    EXPECT_TRUE(failed[0].reason.starts_with(c.reason)) << failed[0].reason;
    EXPECT_EQ(failedFileText(failed[0]), joinText({"宝贝详情页: "_cp936, failed[0].reason}));
    EXPECT_TRUE(window->rowStatus(static_cast<int>(window->rows.size()) - 1).starts_with("下载结束"_cp936));
    DownloadProgress progress = item.progress();
    EXPECT_EQ(progress.failedCount, 1);
    EXPECT_EQ(progress.of(Category::detailImages).failed, 1);
  }
  EXPECT_EQ(shop->requestsFor("/sample/error-page.jpg"), 0u);
}

// A custom area whose address has no query, or nothing before it, has
// nothing to post to: it is not asked, nothing fails, and the description
// comes as ever.
TEST_F(PlatformsTest, ACustomAreaWithNothingToPostAsksNothing) {
  const sample::Case& sample = sample::sampleCase("1001-tmall");
  const std::string named = "//desc.alicdn.com/sample/custom/1001?itemId=1001&sellerId=7";
  window->ticked = {.detailImages = true};
  const std::size_t askedBefore = shop->requestsFor("/sample/custom/1001");
  for (std::string unusable : {"//desc.alicdn.com/sample/custom/1001", "?itemId=1001"}) {
    SCOPED_TRACE(unusable);
    std::string page = sample.served.front().page.body;
    ASSERT_NE(page.find(named), std::string::npos);
    page.replace(page.find(named), named.size(), unusable);
    fs::remove_all(root);
    fs::create_directories(root);
    ItemPipeline item{window, platformTable()};
    window->link = sample.link;
    item.openSavedPage(Bytes(page.begin(), page.end()));
    item.waitForWorkers();

    EXPECT_TRUE(item.failedFiles().empty()) << item.failedFiles().front().reason;
    EXPECT_EQ(window->rowStatus(static_cast<int>(window->rows.size()) - 1), "下载完成"_cp936);
    EXPECT_GT(item.progress().of(Category::detailImages).planned, 0);
  }
  EXPECT_EQ(shop->requestsFor("/sample/custom/1001"), askedBefore);
}

// Over a line with a round trip, the item page takes a while to come: the
// window keeps answering meanwhile, and a click there meets the busy message.
TEST_F(PlatformsTest, TheWindowAnswersWhileThePageIsOnItsWay) {
  sample::SampleShop distantShop(::ganvor::testing::NetworkConditions{std::chrono::milliseconds(60), 0});
  configureWeb(distantShop.webSettings());
  window->ticked = {.attributeText = true};
  int answeredBeforeTheRow = 0;
  window->onPendingEvents = [&] {
    if (!window->rows.empty() || answeredBeforeTheRow++ > 0) return;
    window->link = "https://item.taobao.com/item.htm?x=1&id=2001&";
    pipeline.recognizeLink();
  };
  download("http://mobile.yangkeduo.com/goods.html?goods_id=4001&page_from=23");
  window->onPendingEvents = nullptr;

  EXPECT_GT(answeredBeforeTheRow, 1);
  EXPECT_EQ(window->messages, std::vector<Text>{Text("已有任务正在下载，请等待下载完成！"_cp936)});
  ASSERT_EQ(window->rows.size(), 1u);
  EXPECT_EQ(window->rowStatus(0), "下载完成"_cp936);
  EXPECT_EQ(treeOf(root), (std::vector<std::string>{"家用多功能收纳盒/", "家用多功能收纳盒/.ganvor-item",
                                                    "家用多功能收纳盒/属性文本.txt"}));
}

TEST_F(PlatformsTest, AStalledPictureIsAFailure) {
  WebSettings settings = shop->webSettings();
  settings.stallTimeout = std::chrono::seconds(1);
  configureWeb(settings);
  window->ticked = {.mainImages = true};
  download("https://item.taobao.com/item.htm?x=1&id=2003&");
  EXPECT_EQ(treeOf(root / "停滞图片测试"), (std::vector<std::string>{".ganvor-item", "主图/", "主图/1.jpg"}));
  EXPECT_EQ(window->rowStatus(0), "下载结束：共2个文件，1个失败"_cp936);
}

// An item page that does not arrive because the connection is refused: the
// row says so, nothing is written, the busy state ends, and the link can be
// given again.
TEST_F(PlatformsTest, APageThatDoesNotArriveWritesNothing) {
  WebSettings settings = shop->webSettings();
  settings.connectTo.insert(settings.connectTo.begin(), "item.taobao.com:443:127.0.0.1:1");
  configureWeb(settings);
  download("https://item.taobao.com/item.htm?x=1&id=2001&");
  EXPECT_EQ(pipeline.taskStatus(), TaskStatus::finished);
  EXPECT_EQ(window->rowStatus(0), "宝贝页面获取失败，请检查网络后重试"_cp936);
  EXPECT_EQ(pipeline.progress().failedCount, 1);
  ASSERT_EQ(pipeline.failedFiles().size(), 1u);
  EXPECT_TRUE(pipeline.failedFiles()[0].reason.starts_with("Failed to connect")) << pipeline.failedFiles()[0].reason;
  EXPECT_TRUE(treeOf(root).empty());

  configureWeb(shop->webSettings());
  download("https://item.taobao.com/item.htm?x=1&id=2001&");  // the same link again is no duplicate
  EXPECT_TRUE(window->messages.empty());
  EXPECT_EQ(window->rowStatus(1), "下载完成"_cp936);
}

}  // namespace
}  // namespace ganvor
