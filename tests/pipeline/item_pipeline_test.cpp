#include "pipeline/item_pipeline.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "os/codepage.h"
#include "os/file_system.h"
#include "platforms/platform_table.h"
#include "support/delaying_relay.h"
#include "support/folder_tree.h"
#include "support/recording_window.h"
#include "support/test_authority.h"
#include "support/test_server.h"
#include "text/conversion.h"
#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;
using testing::contentOf;
using testing::kRefusedCharacter;
using testing::treeOf;
namespace fs = std::filesystem;

const std::string_view kDone = "下载完成"_cp936;
const std::string_view kBusy = "正在下载"_cp936;

struct Dispatch {
  std::string_view platform;
  Text itemAddress;
};

// The pipeline over a window without a screen. The analysers are stand-ins:
// they copy a hand-filled record, add the row and start the downloads, as
// the real analysers do once they have cut the item page.
class PipelineTest : public ::testing::Test {
 protected:
  PipelineTest() {
    // A page that gives every field the boxes need, unless a test says otherwise.
    filled.shopName = "样品店"_cp936;
    filled.attributeLines = {"产地:杭州"_cp936};
    window->directory = utf8ToLocal(os::utf8Of(downloadDirectory()));
    fs::create_directories(downloadDirectory());
  }
  ~PipelineTest() override {
    pipeline.waitForWorkers();
    fs::remove_all(root);
  }

  // The platform table with every analyser a stand-in.
  PlatformTable standIns() {
    PlatformTable platforms = platformTable();
    for (Platform& platform : platforms) platform.analyse = standIn(platform.name);
    return platforms;
  }

  ItemAnalyser standIn(std::string_view platform) {
    return [this, platform](ItemPipeline& item, const Text& itemAddress, const Text&) {
      dispatches.push_back({platform, itemAddress});
      item.task().clearAllButItemId();
      Text itemId = item.task().itemId;
      item.task() = filled;
      item.task().itemId = itemId;
      if (duringAnalysis) duringAnalysis();
      item.addTaskRow();
    };
  }

  fs::path downloadDirectory() const { return root / u8"下载"; }

  // Pastes the link and presses the button.
  void click(std::string_view link) {
    window->link = link;
    pipeline.recognizeLink();
  }

  // Pastes the link, presses the button and waits for every worker to end.
  void download(std::string_view link) {
    click(link);
    pipeline.waitForWorkers();
  }

  std::vector<Text> statusTexts() const {
    std::vector<Text> texts;
    for (const auto& [row, text] : window->statusUpdates()) texts.push_back(text);
    return texts;
  }

  const fs::path root = fs::temp_directory_path() / ("ganvor-pipeline-" + std::to_string(getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::shared_ptr<testing::RecordingWindow> window = std::make_shared<testing::RecordingWindow>();
  ItemTask filled;
  std::function<void()> duringAnalysis;
  std::vector<Dispatch> dispatches;
  ItemPipeline pipeline{window, standIns(), testing::blankItemPage};
};

const char kTmallLink[] = "https://detail.tmall.com/item.htm?spm=a&id=123&sku=1";

TEST_F(PipelineTest, EachPlatformGoesToItsAnalyserWithTheCanonicalAddress) {
  window->ticked = {.attributeText = true};
  const Dispatch expected[] = {
      {"Tmall", "https://detail.tmall.com/item.htm?id=123"},
      {"Tmall", "https://chaoshi.detail.tmall.com/item.htm?id=124"},
      {"Tmall", "https://detail.tmall.hk/hk/item.htm?id=125"},
      {"Taobao", "https://item.taobao.com/item.htm?id=55&ns=1"},
      {"1688", "https://m.1688.com/offer/6123.html"},
      {"Pinduoduo", "https://mobile.yangkeduo.com/goods.html?goods_id=77"},
  };
  const char* links[] = {
      kTmallLink,
      "https://chaoshi.detail.tmall.com/item.htm?id=124&x=1",
      "https://detail.tmall.hk/hk/item.htm?id=125",
      "https://item.taobao.com/item.htm?id=55&ns=1",
      "https://detail.1688.com/offer/6123.html?spm=b",
      "http://mobile.yangkeduo.com/goods.html?goods_id=77&page_from=1",
  };
  for (std::size_t i = 0; i < std::size(links); ++i) {
    filled.title = "item" + std::to_string(i);
    download(links[i]);
    ASSERT_EQ(dispatches.size(), i + 1) << links[i];
    EXPECT_EQ(dispatches[i].platform, expected[i].platform) << links[i];
    EXPECT_EQ(dispatches[i].itemAddress, expected[i].itemAddress);
    EXPECT_EQ(window->rows[i].itemAddress, expected[i].itemAddress);
    EXPECT_EQ(window->rowStatus(static_cast<int>(i)), kDone);
    EXPECT_TRUE(window->link.empty());
  }
  EXPECT_TRUE(window->messages.empty());
  EXPECT_EQ(pipeline.taskStatus(), TaskStatus::finished);
}

struct RefusalCase {
  std::string_view what;
  Categories ticked;
  bool busy;                             // an earlier item is still downloading
  std::vector<std::string_view> listed;  // links of items already in the task list
  std::string_view link;
  std::string_view message;  // empty: dispatched
  std::string_view linkAfter;
};

TEST_F(PipelineTest, RefusalsComeInTheirOrder) {
  const Categories some{.mainImages = true};
  const std::string_view noBox = "您未选择下载类型图片!"_cp936;
  const std::string_view busy = "已有任务正在下载，请等待下载完成！"_cp936;
  const std::string_view unparsed = "解析链接失败，请检查链接是否正确"_cp936;
  const std::string_view listed = "已经存在列表中！"_cp936;
  const std::string_view taobao55 = "https://item.taobao.com/item.htm?x=1&id=55&y=2";
  const RefusalCase cases[] = {
      {"no box, nothing else looked at", {}, true, {}, "", noBox, ""},
      {"no box before busy", {}, true, {}, "https://www.jd.com/1", noBox, "https://www.jd.com/1"},
      {"busy before any link test", some, true, {}, "https://www.jd.com/1", busy, "https://www.jd.com/1"},
      {"busy before the duplicate", some, true, {taobao55}, taobao55, busy, taobao55},
      {"other shop", some, false, {}, "https://www.jd.com/item.htm?id=1&", unparsed, ""},
      {"no identifier", some, false, {}, "https://detail.tmall.com/item.htm", unparsed, ""},
      {"no scheme", some, false, {}, "detail.tmall.com/item.htm?id=9&a", unparsed, ""},
      {"1688 without offer", some, false, {}, "https://detail.1688.com/x.html", unparsed, ""},
      {"listed in the last row", some, false, {taobao55}, taobao55, listed, taobao55},
      {"listed in an earlier row",
       some,
       false,
       {taobao55, "https://detail.1688.com/offer/8.html"},
       "https://detail.tmall.com/item.htm?id=55&q",
       listed,
       "https://detail.tmall.com/item.htm?id=55&q"},
      {"a longer identifier holding it",
       some,
       false,
       {"https://item.taobao.com/item.htm?x=1&id=123&"},
       "https://item.taobao.com/item.htm?x=1&id=12&",
       "",
       ""},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    window = std::make_shared<testing::RecordingWindow>();
    window->directory = utf8ToLocal(os::utf8Of(downloadDirectory()));
    window->ticked = some;
    ItemPipeline item(window, standIns(), testing::blankItemPage);
    filled = ItemTask();  // plans nothing, so each listed item ends its busy state at once
    for (std::string_view link : c.listed) {
      window->link = link;
      item.recognizeLink();
    }
    ASSERT_TRUE(window->messages.empty());
    std::size_t dispatchesBefore = 0;
    std::size_t linksDispatched = 0;
    auto clickTheCase = [&] {
      dispatchesBefore = dispatches.size();
      window->ticked = c.ticked;
      window->link = c.link;
      item.recognizeLink();
      linksDispatched = dispatches.size();
    };
    if (c.busy) {
      duringAnalysis = clickTheCase;  // while an earlier item is analysed
      window->link = "https://detail.1688.com/offer/1.html";
      item.recognizeLink();
      duringAnalysis = nullptr;
    } else {
      clickTheCase();
    }
    if (c.message.empty()) {
      EXPECT_TRUE(window->messages.empty());
      EXPECT_EQ(linksDispatched, dispatchesBefore + 1);
    } else {
      EXPECT_EQ(window->messages, std::vector<Text>{Text(c.message)});
      EXPECT_EQ(linksDispatched, dispatchesBefore);
    }
    EXPECT_EQ(window->link, c.linkAfter);
    item.waitForWorkers();
  }
}

TEST_F(PipelineTest, AClickWhileAnItemIsAnalysedMeetsTheBusyState) {
  window->ticked = {.attributeText = true};
  const std::string_view second = "https://item.taobao.com/item.htm?a=1&id=456&b=2";
  duringAnalysis = [this, second] { click(second); };
  download(kTmallLink);
  duringAnalysis = nullptr;
  EXPECT_EQ(window->messages, std::vector<Text>{Text("已有任务正在下载，请等待下载完成！"_cp936)});
  EXPECT_EQ(window->link, second);           // the second paste stays for the user
  EXPECT_EQ(pipeline.task().itemId, "123");  // nothing of the item being analysed changes

  // The row belongs to the item that was dispatched, not to the refused one.
  window->messages.clear();
  download(kTmallLink);
  EXPECT_EQ(window->messages, std::vector<Text>{Text("已经存在列表中！"_cp936)});
  download(second);
  EXPECT_EQ(window->messages.size(), 1u);
  EXPECT_EQ(dispatches.size(), 2u);
}

// Serves pictures and every way a picture fetch fails, over http on
// loopback and over https as img.test, where protocol-relative addresses go.
class DownloadTest : public PipelineTest {
 protected:
  static void SetUpTestSuite() {
    authority = new testing::TestAuthority();
    certificate = authority->issue({"img.test"}, "img");
  }
  static void TearDownTestSuite() {
    delete authority;
    authority = nullptr;
  }

  DownloadTest() {
    for (testing::TestServer* each : {&server, &secureServer}) {
      addRoutes(each->routes());
      each->start();
    }
    host = "127.0.0.1:" + std::to_string(server.port());
    configureWeb(routedWeb());
  }

  // The settings that reach img.test, to start a test's own from.
  WebSettings routedWeb(int port = 0) const {
    WebSettings settings;
    settings.connectTo = {"img.test:443:127.0.0.1:" + std::to_string(port > 0 ? port : secureServer.port())};
    settings.certificateAuthorityFile = authority->certificateFile().string();
    return settings;
  }

  void addRoutes(httplib::Server& routes) {
    routes.Get("/missing.jpg", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("<html>not here</html>", "text/html");
    });
    routes.Get("/empty.jpg",
               [](const httplib::Request&, httplib::Response& response) { response.set_content("", "image/jpeg"); });
    routes.Get("/cut.jpg", [](const httplib::Request&, httplib::Response& response) {
      response.set_content_provider(1000, "image/jpeg", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;  // breaks the connection after 400 of 1000 bytes
        sink.write(std::string(400, 'x').data(), 400);
        return true;
      });
    });
    routes.Get("/big.jpg", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(100000, 'b'), "image/jpeg");
    });
    routes.Get("/stall.jpg", [this](const httplib::Request&, httplib::Response& response) {
      stalled = true;
      response.set_content_provider(4, "image/jpeg", [this](std::size_t, std::size_t, httplib::DataSink& sink) {
        for (int i = 0; i < 400 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sink.write("late", 4);
        return true;
      });
    });
    routes.Get("/img/(.+)", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(pictureBytes(request.matches[1]), "image/jpeg");
    });
    // Answers 503 to as many requests for the picture as its first part says.
    routes.Get("/flaky/([0-9]+)/(.+)", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(flakyLock);
      if (flakyAnswers[request.path]++ < std::stoi(request.matches[1])) {
        response.status = 503;
        return;
      }
      response.set_content(pictureBytes(request.matches[2]), "image/jpeg");
    });
    routes.Get("/slow/(.+)", [](const httplib::Request& request, httplib::Response& response) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      response.set_content(pictureBytes(request.matches[1]), "image/jpeg");
    });
    routes.Get("/mebibytes/([0-9]+)/(.+)", [](const httplib::Request& request, httplib::Response& response) {
      std::string body = pictureBytes(request.matches[2]);
      body.resize(std::stoul(request.matches[1]) << 20, 'm');
      response.set_content(body, "image/jpeg");
    });
    routes.Get("/slowly-missing.jpg", [](const httplib::Request&, httplib::Response& response) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      response.status = 404;
    });
  }

  static std::string pictureBytes(const std::string& name) { return "picture " + name; }
  // The picture over http, or protocol-relative (an empty scheme), as img.test.
  std::string image(std::string_view name, std::string_view scheme = "http:") const {
    return std::string(scheme) + "//" + (scheme.empty() ? "img.test" : host) + "/img/" + std::string(name);
  }
  fs::path itemFolder(std::string_view title) const { return downloadDirectory() / os::utf8Path(title); }

  ~DownloadTest() override {
    stopping = true;
    configureWeb(WebSettings{});
  }

  // How often the servers were asked for the path.
  std::size_t requestsFor(const std::string& path) const {
    std::size_t count = 0;
    for (const testing::TestServer* each : {&server, &secureServer}) {
      std::vector<testing::RecordedRequest> requests = each->requests();
      count += static_cast<std::size_t>(std::ranges::count(requests, path, &testing::RecordedRequest::target));
    }
    return count;
  }

  std::atomic<bool> stalled = false;
  std::atomic<bool> stopping = false;
  std::mutex flakyLock;
  std::map<std::string, int> flakyAnswers;
  static testing::TestAuthority* authority;
  static testing::ServerCertificate certificate;
  testing::TestServer server;
  testing::TestServer secureServer{certificate};
  std::string host;
};

testing::TestAuthority* DownloadTest::authority = nullptr;
testing::ServerCertificate DownloadTest::certificate;

TEST_F(DownloadTest, TenFilesCountUpToDone) {
  window->ticked = {.mainImages = true};
  filled.title = "十张"_cp936;
  for (int n = 1; n <= 10; ++n) filled.mainImageUrls.append(image(std::to_string(n) + ".jpg", ""));
  download(kTmallLink);

  std::vector<Text> expected;
  for (std::string_view percent : {"10", "20", "30", "40", "50", "60", "69", "80", "89"}) {
    expected.push_back(joinText({kBusy, percent, "%"}));
  }
  expected.emplace_back(kDone);
  EXPECT_EQ(statusTexts(), expected);
  for (const auto& [row, text] : window->statusUpdates()) EXPECT_EQ(row, 0);
  EXPECT_EQ(window->rows[0].status, "正在分析"_cp936);
  EXPECT_EQ(pipeline.taskStatus(), TaskStatus::finished);
  EXPECT_EQ(pipeline.progress().remainingCount, 0);
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(contentOf(itemFolder("十张") / u8"主图" / (std::to_string(n) + ".jpg")),
              pictureBytes(std::to_string(n) + ".jpg"));
  }
}

TEST_F(DownloadTest, EveryWorkerWritesItsFolderAndTheBusyStateEndsOnce) {
  filled.title = "连衣裙 <新款>"_cp936;
  filled.shopName = "某店"_cp936;
  filled.mainImageUrls = {image("m1.jpg", ""), image("m2.JPG"), image("m3.png", "")};
  filled.attributeImageUrls = {image("a1.jpg", ""), image("a2.jpg", ""), image("a3.jpg", ""), image("a4.jpg", "")};
  filled.attributeNames = {"红色"_cp936, "蓝/白"_cp936, "红色"_cp936};  // the fourth image has no name
  filled.detailImageUrls = {image("d1.gif"), image("d2.png")};
  filled.customAreaImageUrls = {image("c1.jpg", ""), image("c2.gif", "")};
  filled.attributeLines = {"品牌:X"_cp936, "颜色:Y"_cp936};
  download(kTmallLink);

#ifdef _WIN32
  const std::string folderName = "连衣裙  新款";  // Windows drops the space at a name's end
#else
  const std::string folderName = "连衣裙  新款 ";
#endif
  fs::path folder = itemFolder(folderName);
  std::vector<std::string> tree;
  for (const char* entry : {"/", "/.ganvor-item", "/主图/", "/主图/1.jpg", "/主图/2.JPG", "/主图/3.jpg", "/属性图/",
                            "/属性图/4.jpg", "/属性图/红色.jpg", "/属性图/蓝 白.jpg", "/属性文本.txt", "/详情图/",
                            "/详情图/1.gif", "/详情图/2.jpg", "/详情图/自定义区1.jpg", "/详情图/自定义区2.gif"}) {
    tree.push_back(folderName + entry);
  }
  EXPECT_EQ(treeOf(downloadDirectory()), tree);
  EXPECT_EQ(contentOf(folder / u8"属性图" / u8"红色.jpg"),
            pictureBytes("a3.jpg"));  // the later image replaces the earlier
  EXPECT_EQ(contentOf(folder / u8"详情图" / u8"自定义区2.gif"), pictureBytes("c2.gif"));
  EXPECT_EQ(os::localToUtf8(contentOf(folder / u8"属性文本.txt")),
            "店铺名称：某店\r\n宝贝名称：连衣裙 <新款>\r\n宝贝卖点描述：\r\n品牌:X\r\n颜色:Y");

  std::vector<Text> texts = statusTexts();
  ASSERT_EQ(texts.size(), 12u);
  EXPECT_EQ(std::ranges::count(texts, Text(kDone)), 1);
  EXPECT_EQ(texts.back(), kDone);
  EXPECT_EQ(pipeline.progress().totalCount, 12);
  EXPECT_EQ(pipeline.progress().failedCount, 0);
}

// Once the page is cut, the main and variant pictures are on their way while
// the description is still being fetched, and a box unticked meanwhile
// leaves its pictures unwritten; each picture is asked for once, and the
// files come out as ever.
TEST_F(DownloadTest, MainAndVariantPicturesStartBeforeTheDescriptionComes) {
  window->ticked = {.mainImages = true, .attributeImages = true, .detailImages = true};
  filled.title = "先到"_cp936;
  filled.mainImageUrls = {image("m1.jpg"), image("m2.jpg")};
  filled.attributeImageUrls = {image("a1.jpg"), image("a2.jpg")};
  filled.attributeNames = {"红色"_cp936, "蓝色"_cp936};
  filled.detailImageUrls = {image("d1.jpg")};
  const std::vector<std::string> early = {"/img/m1.jpg", "/img/m2.jpg", "/img/a1.jpg", "/img/a2.jpg"};
  bool allCame = false;
  bool detailCame = true;
  duringAnalysis = [&] {
    pipeline.startPicturesEarly();
    for (int wait = 0; wait < 1000 && !allCame; ++wait) {
      allCame = std::ranges::all_of(early, [this](const std::string& path) { return requestsFor(path) == 1; });
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    detailCame = requestsFor("/img/d1.jpg") > 0;
    window->ticked.attributeImages = false;
  };
  download(kTmallLink);

  EXPECT_TRUE(allCame);
  EXPECT_FALSE(detailCame);
  for (const std::string& path : early) EXPECT_EQ(requestsFor(path), 1u) << path;
  EXPECT_EQ(treeOf(itemFolder("先到")),
            (std::vector<std::string>{".ganvor-item", "主图/", "主图/1.jpg", "主图/2.jpg", "详情图/", "详情图/1.jpg"}));
  EXPECT_EQ(contentOf(itemFolder("先到") / u8"主图" / u8"2.jpg"), pictureBytes("m2.jpg"));
  EXPECT_EQ(statusTexts().back(), kDone);
}

// A picture fetched early for a box unticked meanwhile is let go of once it
// has come: the item's end leaves nothing of it in the budget for bodies
// fetched ahead.
TEST_F(DownloadTest, EarlyPicturesNobodyTookGiveBackTheirBudget) {
  window->ticked = {.mainImages = true, .attributeImages = true};
  filled.title = "未取"_cp936;
  filled.mainImageUrls = {"http://" + host + "/slow/m1.jpg"};  // the untaken one comes while the item downloads
  filled.attributeImageUrls = {image("a1.jpg")};
  duringAnalysis = [&] {
    pipeline.startPicturesEarly();
    window->ticked.attributeImages = false;
  };
  download(kTmallLink);

  EXPECT_EQ(requestsFor("/img/a1.jpg"), 1u);
  EXPECT_EQ(aheadBodyBytesHeld(), 0u);
  EXPECT_EQ(treeOf(itemFolder("未取")), (std::vector<std::string>{".ganvor-item", "主图/", "主图/1.jpg"}));
}

// Pictures are fetched several at a time but written in the page's order, so
// of two with the same name the later one stays, even when the earlier one
// arrives last.
TEST_F(DownloadTest, OfTwoPicturesWithOneNameTheLaterStaysHoweverTheyArrive) {
  window->ticked = {.attributeImages = true};
  filled.title = "同名"_cp936;
  filled.attributeImageUrls = {"http://" + host + "/slow/a1.jpg", image("a2.jpg"), image("a3.jpg")};
  filled.attributeNames = {"红色"_cp936, "红色"_cp936, "蓝色"_cp936};
  download(kTmallLink);

  EXPECT_EQ(treeOf(itemFolder("同名")),
            (std::vector<std::string>{".ganvor-item", "属性图/", "属性图/红色.jpg", "属性图/蓝色.jpg"}));
  EXPECT_EQ(contentOf(itemFolder("同名") / u8"属性图" / u8"红色.jpg"), pictureBytes("a2.jpg"));
  EXPECT_EQ(statusTexts(), (std::vector<Text>{joinText({kBusy, "33%"}), joinText({kBusy, "66%"}), Text(kDone)}));
}

// A failure that may pass is fetched again after a pause; a picture that
// comes on a retry counts as any other, and a 404 is asked for once. A
// picture that waited its whole retry time for an answer is not asked again.
TEST_F(DownloadTest, PicturesThatMayStillComeAreFetchedAgain) {
  WebSettings quickRetries = routedWeb();
  quickRetries.firstRetryPause = std::chrono::milliseconds(10);
  quickRetries.stallTimeout = std::chrono::seconds(1);
  quickRetries.retryTime = std::chrono::seconds(1);
  configureWeb(quickRetries);
  window->ticked = {.mainImages = true};
  filled.title = "重试"_cp936;
  filled.mainImageUrls = {"http://" + host + "/flaky/2/a.jpg", "http://" + host + "/missing.jpg",
                          "http://" + host + "/flaky/3/b.jpg", "http://" + host + "/stall.jpg"};
  download(kTmallLink);
  configureWeb(WebSettings{});

  EXPECT_EQ(treeOf(itemFolder("重试")), (std::vector<std::string>{".ganvor-item", "主图/", "主图/1.jpg"}));
  EXPECT_EQ(contentOf(itemFolder("重试") / u8"主图" / "1.jpg"), pictureBytes("a.jpg"));
  EXPECT_EQ(requestsFor("/flaky/2/a.jpg"), 3u);
  EXPECT_EQ(requestsFor("/missing.jpg"), 1u);
  EXPECT_EQ(requestsFor("/flaky/3/b.jpg"), 3u);  // the first fetch and two retries
  EXPECT_EQ(requestsFor("/stall.jpg"), 1u);
  std::vector<FailedFile> failed = pipeline.failedFiles();
  ASSERT_EQ(failed.size(), 3u);
  EXPECT_EQ(failed[0].reason, "HTTP 404");
  EXPECT_EQ(failed[1].reason, "HTTP 503");
  EXPECT_TRUE(failed[2].reason.starts_with("Operation too slow")) << failed[2].reason;
  EXPECT_EQ(window->rowStatus(0), "下载结束：共4个文件，3个失败"_cp936);
}

// A TLS handshake that the peer broke off is asked again, like a reset
// connection, and the picture comes on its retry.
TEST_F(DownloadTest, APictureWhoseHandshakeWasResetComesOnItsRetry) {
#ifdef _WIN32
  GTEST_SKIP() << "under wine 8 no TLS handshake gets through the loopback relay, reset or not (plain HTTP does)";
#endif
  testing::DelayingRelay resetting(secureServer.port(), {.resetConnections = 1});
  WebSettings settings = routedWeb(resetting.port());
  settings.firstRetryPause = std::chrono::milliseconds(10);
  settings.stallTimeout = std::chrono::seconds(5);  // a handshake that hangs fails, and says so
  configureWeb(settings);
  window->ticked = {.mainImages = true};
  filled.title = "重握"_cp936;
  filled.mainImageUrls = {image("r.jpg", "")};
  download(kTmallLink);

  EXPECT_TRUE(pipeline.failedFiles().empty()) << pipeline.failedFiles().front().reason;
  EXPECT_EQ(contentOf(itemFolder("重握") / u8"主图" / "1.jpg"), pictureBytes("r.jpg"));
  EXPECT_EQ(statusTexts().back(), kDone);
}

// The pictures fetched ahead share one budget: while the first picture is
// slow to come, the large ones after it do not all fit, and those that found
// no room are fetched again in their turn, whole, and counted once.
TEST_F(DownloadTest, PicturesFetchedAheadShareOneBudget) {
  window->ticked = {.mainImages = true};
  filled.title = "大图"_cp936;
  filled.mainImageUrls = {"http://" + host + "/slow/first.jpg"};
  for (int n = 2; n <= 8; ++n) filled.mainImageUrls.append("http://" + host + "/mebibytes/5/" + std::to_string(n));
  download(kTmallLink);

  EXPECT_EQ(window->rowStatus(0), kDone);
  EXPECT_EQ(contentOf(itemFolder("大图") / u8"主图" / "1.jpg"), pictureBytes("first.jpg"));
  for (int n = 2; n <= 8; ++n) {
    EXPECT_EQ(fs::file_size(itemFolder("大图") / u8"主图" / (std::to_string(n) + ".jpg")), std::size_t{5} << 20);
  }
  std::size_t fetches = server.requests().size();
  EXPECT_GT(fetches, 8u) << "every large picture found room ahead";
  EXPECT_EQ(pipeline.progress().failedCount, 0);
}

// Asked for from a row: only the failed pictures are fetched again, but not
// one that a later picture of the same name has replaced since; the row
// counts them down and ends with the item's counts, once.
TEST_F(DownloadTest, FailedPicturesAreFetchedAgainOnAskingAndOnlyThey) {
  WebSettings noRetries = routedWeb();
  noRetries.pictureRetries = 0;
  configureWeb(noRetries);
  window->ticked = {.mainImages = true, .attributeImages = true};
  filled.title = "再来"_cp936;
  filled.mainImageUrls = {"http://" + host + "/flaky/1/a.jpg", image("b.jpg"), "http://" + host + "/missing.jpg",
                          "http://" + host + "/slowly-missing.jpg"};
  filled.attributeImageUrls = {"http://" + host + "/flaky/1/r1.jpg", image("r2.jpg")};
  filled.attributeNames = {"红色"_cp936, "红色"_cp936};
  download(kTmallLink);
  auto sorted = [](std::initializer_list<std::string_view> texts) {
    std::vector<Text> list(texts.begin(), texts.end());
    std::ranges::sort(list);
    return list;
  };
  auto failures = [this] {
    std::vector<Text> list = window->rowFailures(0);
    std::ranges::sort(list);
    return list;
  };
  EXPECT_EQ(window->rowStatus(0), "下载结束：共6个文件，4个失败"_cp936);
  EXPECT_EQ(failures(), sorted({"主图/1.jpg: HTTP 503"_cp936, "主图/3.jpg: HTTP 404"_cp936,
                                "主图/4.jpg: HTTP 404"_cp936, "属性图/红色.jpg: HTTP 503"_cp936}));
  EXPECT_EQ(pipeline.progress().byCategory[0], (CategoryCount{4, 3}));
  EXPECT_EQ(pipeline.progress().byCategory[1], (CategoryCount{2, 1}));
  EXPECT_TRUE(pipeline.hasFailedPictures(0));
  std::size_t textsBefore = statusTexts().size();

  pipeline.retryFailedPictures(0);
  pipeline.retryFailedPictures(0);  // while the first retry runs
  pipeline.waitForWorkers();
  configureWeb(WebSettings{});

  EXPECT_EQ(window->messages, std::vector<Text>{Text("已有任务正在下载，请等待下载完成！"_cp936)});
  EXPECT_EQ(requestsFor("/flaky/1/a.jpg"), 2u);
  EXPECT_EQ(requestsFor("/missing.jpg"), 2u);
  EXPECT_EQ(requestsFor("/slowly-missing.jpg"), 2u);
  EXPECT_EQ(requestsFor("/img/b.jpg"), 1u);
  EXPECT_EQ(requestsFor("/flaky/1/r1.jpg"), 1u);  // 红色.jpg holds the later picture
  EXPECT_EQ(contentOf(itemFolder("再来") / u8"主图" / "1.jpg"), pictureBytes("a.jpg"));
  EXPECT_EQ(contentOf(itemFolder("再来") / u8"属性图" / u8"红色.jpg"), pictureBytes("r2.jpg"));
  std::vector<Text> texts = statusTexts();
  EXPECT_EQ(std::vector<Text>(texts.begin() + static_cast<std::ptrdiff_t>(textsBefore), texts.end()),
            (std::vector<Text>{joinText({kBusy, "0%"}), joinText({kBusy, "33%"}), joinText({kBusy, "66%"}),
                               Text("下载结束：共6个文件，2个失败"_cp936)}));
  EXPECT_EQ(pipeline.taskStatus(), TaskStatus::finished);
  EXPECT_EQ(failures(), sorted({"主图/3.jpg: HTTP 404"_cp936, "主图/4.jpg: HTTP 404"_cp936}));
  EXPECT_EQ(pipeline.failedFilesOf(0), pipeline.failedFiles());
  EXPECT_EQ(pipeline.progress().failedCount, 2);
  EXPECT_EQ(pipeline.progress().byCategory[0], (CategoryCount{4, 2}));
  EXPECT_EQ(pipeline.progress().byCategory[1], (CategoryCount{2, 0}));
}

// A row whose item has nothing left to fetch offers nothing: neither a row
// whose downloads all came, nor one whose page gave no item.
TEST_F(DownloadTest, ARowWithoutFailedPicturesHasNothingToFetchAgain) {
  window->ticked = {.mainImages = true};
  filled.title = "齐全"_cp936;
  filled.mainImageUrls = {image("a.jpg")};
  download(kTmallLink);
  EXPECT_FALSE(pipeline.hasFailedPictures(0));
  EXPECT_FALSE(pipeline.hasFailedPictures(7));
  pipeline.retryFailedPictures(0);
  EXPECT_EQ(requestsFor("/img/a.jpg"), 1u);
  EXPECT_EQ(window->rowStatus(0), kDone);
  EXPECT_EQ(pipeline.itemFolderOf(0), joinText({window->directory, "\\", "齐全"_cp936}));
  EXPECT_TRUE(pipeline.itemFolderOf(7).empty());
}

TEST(RetryPause, DoublesUpToTheLongestOrIsWhatTheServerAsksUpToItsBound) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  WebSettings settings;
  std::vector<long> pauses;
  for (int retry = 1; retry <= 5; ++retry) {
    pauses.push_back(static_cast<long>(retryPause(retry, seconds(0), settings).count()));
  }
  EXPECT_EQ(pauses, (std::vector<long>{500, 1000, 2000, 4000, 4000}));
  EXPECT_EQ(retryPause(1, seconds(3), settings), milliseconds(3000));
  EXPECT_EQ(retryPause(3, seconds(1), settings), milliseconds(2000));
  EXPECT_EQ(retryPause(1, seconds(3600), settings), milliseconds(30000));
  settings.firstRetryPause = milliseconds(3000);
  EXPECT_EQ(retryPause(2, seconds(0), settings), milliseconds(4000));
  EXPECT_EQ(retryPause(1000, seconds(0), settings), milliseconds(4000));
}

// Titles, shop names, selling points, attribute lines and variant names read
// as a person reads them on the page, character references and all; a title
// that reads as nothing names no folder.
TEST_F(DownloadTest, TextsReadAsAPersonReadsThem) {
  window->ticked = {.attributeImages = true, .attributeText = true};
  filled.title = "新款&nbsp;&yen;99&#x21;"_cp936;
  filled.shopName = "A&amp;B&#24215;"_cp936;
  filled.sellingPoints = "&lt;包邮&gt;"_cp936;
  filled.attributeLines = {"尺码:&nbsp;38.5&nbsp;39&nbsp;40"_cp936, "颜色:  红色"_cp936};
  filled.attributeNames = {"红&amp;蓝"_cp936};
  filled.attributeImageUrls = {image("a.jpg")};
  download(kTmallLink);
  ASSERT_EQ(window->rows.size(), 1u);
  EXPECT_EQ(window->rows[0].title, "新款 ￥99!"_cp936);
  EXPECT_EQ(window->rows[0].shopName, "A&B店"_cp936);
  EXPECT_EQ(treeOf(itemFolder("新款 ￥99!")),
            (std::vector<std::string>{".ganvor-item", "属性图/", "属性图/红&蓝.jpg", "属性文本.txt"}));
  EXPECT_EQ(os::localToUtf8(contentOf(itemFolder("新款 ￥99!") / u8"属性文本.txt")),
            "店铺名称：A&B店\r\n宝贝名称：新款 ￥99!\r\n宝贝卖点描述：<包邮>\r\n尺码: 38.5 39 40\r\n颜色:  红色");

  filled.title = "&nbsp;";
  download("https://item.taobao.com/item.htm?id=77");
  EXPECT_TRUE(fs::is_directory(itemFolder("77")));
}

// Sellers copy each other's titles: an item never empties or writes into the
// folder of another item of the same name, nor a folder it cannot tie to
// itself; the same item downloaded again replaces its own files.
TEST_F(DownloadTest, ItemsOfOneTitleKeepEachOthersFilesAndAnItemAgainReplacesItsOwn) {
  window->ticked = {.mainImages = true, .attributeText = true};
  filled.title = "同款"_cp936;
  filled.mainImageUrls = {image("old1.jpg"), image("old2.jpg")};
  filled.attributeLines = {"旧:1"_cp936};
  download("https://item.taobao.com/item.htm?a=1&id=1&b=2");
  fs::create_directories(itemFolder("同款") / u8"主图" / u8"留下的" / u8"更深");
  std::ofstream(itemFolder("同款") / u8"主图" / u8"留下的" / u8"更深" / "x.jpg") << "stale";
  const std::vector<std::string> firstItem{
      ".ganvor-item",           "主图/",       "主图/1.jpg", "主图/2.jpg", "主图/留下的/", "主图/留下的/更深/",
      "主图/留下的/更深/x.jpg", "属性文本.txt"};
  ASSERT_EQ(treeOf(itemFolder("同款")), firstItem);

  // Another item of the title.
  filled.mainImageUrls = {image("new1.jpg")};
  filled.attributeLines = {};
  download("https://item.taobao.com/item.htm?a=1&id=2&b=2");
  EXPECT_EQ(treeOf(itemFolder("同款")), firstItem);
  EXPECT_EQ(os::localToUtf8(contentOf(itemFolder("同款") / u8"属性文本.txt")),
            "店铺名称：样品店\r\n宝贝名称：同款\r\n宝贝卖点描述：\r\n旧:1");
  const std::vector<std::string> newItem{".ganvor-item", "主图/", "主图/1.jpg", "属性文本.txt"};
  EXPECT_EQ(treeOf(itemFolder("同款 (2)")), newItem);
  EXPECT_EQ(os::nativePath(pipeline.itemFolderOf(1)), itemFolder("同款 (2)"));

  // In a later run of the program: the first item again, then an item of
  // another platform with the second one's identifier.
  ItemPipeline laterRun{window, standIns(), testing::blankItemPage};
  for (const char* link : {"https://item.taobao.com/item.htm?id=1", "https://detail.1688.com/offer/2.html"}) {
    window->link = link;
    laterRun.recognizeLink();
    laterRun.waitForWorkers();
  }
  EXPECT_EQ(treeOf(itemFolder("同款")), newItem);
  EXPECT_EQ(os::localToUtf8(contentOf(itemFolder("同款") / u8"属性文本.txt")),
            "店铺名称：样品店\r\n宝贝名称：同款\r\n宝贝卖点描述：");
  EXPECT_EQ(treeOf(itemFolder("同款 (2) 2")), newItem);
  for (const char* folder : {"同款", "同款 (2)", "同款 (2) 2"}) {
    EXPECT_EQ(contentOf(itemFolder(folder) / u8"主图" / "1.jpg"), pictureBytes("new1.jpg")) << folder;
  }
  EXPECT_EQ(contentOf(itemFolder("同款") / ".ganvor-item"), "Taobao 1");
  EXPECT_EQ(contentOf(itemFolder("同款 (2)") / ".ganvor-item"), "Taobao 2");
  EXPECT_EQ(contentOf(itemFolder("同款 (2) 2") / ".ganvor-item"), "1688 2");

  // A folder of the name that no item of ours marked, and a file of the name.
  fs::create_directories(itemFolder("手工") / u8"主图");
  std::ofstream(itemFolder("手工") / u8"主图" / "1.jpg") << "the seller's own";
  std::ofstream(itemFolder("文件")) << "a file";
  filled.title = "手工"_cp936;
  download("https://item.taobao.com/item.htm?id=3");
  filled.title = "文件"_cp936;
  download("https://item.taobao.com/item.htm?id=4");
  EXPECT_EQ(contentOf(itemFolder("手工") / u8"主图" / "1.jpg"), "the seller's own");
  EXPECT_EQ(treeOf(itemFolder("手工")), (std::vector<std::string>{"主图/", "主图/1.jpg"}));
  EXPECT_EQ(contentOf(itemFolder("手工 (3)") / u8"主图" / "1.jpg"), pictureBytes("new1.jpg"));
  EXPECT_EQ(contentOf(itemFolder("文件")), "a file");
  EXPECT_EQ(contentOf(itemFolder("文件 (4)") / u8"主图" / "1.jpg"), pictureBytes("new1.jpg"));

  // Each item is written into its own row, and only there.
  auto updates = window->statusUpdates();
  EXPECT_EQ(std::ranges::count_if(updates, [](const auto& update) { return update.first == 1; }), 2);
  for (int row = 0; row < 6; ++row) EXPECT_TRUE(window->rowStatus(row).starts_with(kDone)) << row;
}

TEST_F(DownloadTest, FailedPicturesAreCountedNotWritten) {
  window->ticked = {.mainImages = true, .detailImages = true};
  filled.title = "坏图"_cp936;
  filled.mainImageUrls = {image("ok.jpg"), "http://" + host + "/missing.jpg", "//img.test/empty.jpg",
                          "http://" + host + "/cut.jpg"};
  filled.detailImageUrls = {"http://127.0.0.1:1/refused.jpg", ""};
  download("https://detail.1688.com/offer/77.html");

  EXPECT_EQ(treeOf(itemFolder("坏图")), (std::vector<std::string>{".ganvor-item", "主图/", "主图/1.jpg", "详情图/"}));
  EXPECT_EQ(pipeline.taskStatus(), TaskStatus::finished);
  EXPECT_EQ(pipeline.progress().failedCount, 5);
  EXPECT_EQ(window->rowStatus(0), "下载结束：共6个文件，5个失败"_cp936);
  EXPECT_EQ(std::ranges::count(statusTexts(), Text(kDone)), 0);
  EXPECT_EQ(statusTexts().size(), 6u);

  // Each worker's failures in its own order; the two workers run side by side.
  auto failedIn = [failed = pipeline.failedFiles()](std::string_view category) {
    std::vector<FailedFile> files;
    std::ranges::copy_if(failed, std::back_inserter(files),
                         [category](const FailedFile& f) { return f.subFolder == category; });
    return files;
  };
  const Text mainFolder("主图"_cp936);
  EXPECT_EQ(
      failedIn(mainFolder),
      (std::vector<FailedFile>{
          {mainFolder, "2.jpg", "http://" + host + "/missing.jpg", "HTTP 404", Category::mainImages,
           FailureKind::httpStatus},
          {mainFolder, "3.jpg", "https://img.test/empty.jpg", "empty body", Category::mainImages, FailureKind::other},
          {mainFolder, "4.jpg", "http://" + host + "/cut.jpg", "cut after 400 of 1000 bytes", Category::mainImages,
           FailureKind::cut},
      }));
  std::vector<FailedFile> detail = failedIn("详情图"_cp936);
  ASSERT_EQ(detail.size(), 2u);
  EXPECT_EQ(detail[0].name, "1.jpg");
  EXPECT_TRUE(detail[0].reason.starts_with("Failed to connect to 127.0.0.1 port 1")) << detail[0].reason;
  EXPECT_EQ(detail[0].kind, FailureKind::refused);
  EXPECT_EQ(detail[1].reason, "no address");
  EXPECT_EQ(detail[1].kind, FailureKind::unusableAddress);
}

// A download directory that is a file: no folder can be made in it, so every
// file fails with the file system's reason and nothing is fetched.
TEST_F(DownloadTest, AFolderThatCannotBeMadeFailsItsFilesWithTheReason) {
  std::ofstream(root / "a file") << "x";
  window->directory = utf8ToLocal(os::utf8Of(root / "a file"));
  window->ticked = {.mainImages = true, .attributeText = true};
  filled.title = "无处"_cp936;
  filled.mainImageUrls = {"http://" + host + "/stall.jpg"};
  download(kTmallLink);

  EXPECT_FALSE(stalled);
  EXPECT_EQ(window->rowStatus(0), "下载结束：共2个文件，2个失败"_cp936);
  std::vector<FailedFile> failed = pipeline.failedFiles();
  ASSERT_EQ(failed.size(), 2u);
  for (const FailedFile& file : failed) {
    EXPECT_EQ(file.reason, "Not a directory") << file.name;
    EXPECT_EQ(file.kind, FailureKind::write) << file.name;
  }
  EXPECT_EQ(contentOf(root / "a file"), "x");
}

TEST_F(DownloadTest, NamesFromThePageStayInsideTheItemFolder) {
  window->ticked = {.mainImages = true, .attributeImages = true, .attributeText = true};
  filled.title = "..";
  filled.mainImageUrls = {image("a.jpg/evil")};
  filled.attributeImageUrls = {image("b.jpg"), image("c.jpg"), image("d.jpg")};
  filled.attributeNames = {"..", "\x81/..", "."};
  download(kTmallLink);

  std::vector<std::string> tree{"下载/",
                                "下载/__/",
                                "下载/__/.ganvor-item",
                                "下载/__/主图/",
                                "下载/__/主图/1.jpg evil",
                                "下载/__/属性图/",
                                "下载/__/属性图/...jpg",
                                "下载/__/属性图/..jpg",
                                "下载/__/属性图/" + kRefusedCharacter + " ...jpg",
                                "下载/__/属性文本.txt"};
  std::ranges::sort(tree);
  EXPECT_EQ(treeOf(root), tree);
  EXPECT_EQ(window->rowStatus(0), kDone);
}

TEST_F(DownloadTest, APlanWithoutFilesEndsTheBusyStateAndStillPreparesFolders) {
  window->ticked = {.mainImages = true, .detailImages = true};
  filled.title = "";  // no title: the folder is named after the item
  download(kTmallLink);

  EXPECT_EQ(pipeline.taskStatus(), TaskStatus::finished);
  EXPECT_EQ(statusTexts(), std::vector<Text>{Text("没有可下载的文件（页面上未找到：标题、主图、宝贝详情图）"_cp936)});
  EXPECT_EQ(treeOf(downloadDirectory()),
            (std::vector<std::string>{"123/", "123/.ganvor-item", "123/主图/", "123/详情图/"}));

  // The next item gets in.
  filled.title = "下一个"_cp936;
  filled.mainImageUrls = {image("1.jpg")};
  filled.detailImageUrls = {image("2.jpg")};
  download("https://item.taobao.com/item.htm?x=1&id=9&");
  EXPECT_EQ(window->rowStatus(1), kDone);
}

TEST_F(DownloadTest, AMissingDownloadDirectoryIsCreated) {
  fs::remove_all(downloadDirectory());
  window->ticked = {.attributeText = true};
  filled.title = "新"_cp936;
  download(kTmallLink);
  EXPECT_EQ(treeOf(root),
            (std::vector<std::string>{"下载/", "下载/新/", "下载/新/.ganvor-item", "下载/新/属性文本.txt"}));
}

}  // namespace
}  // namespace ganvor

namespace ganvor {
namespace {

// Whatever stands in the download directory, a download never deletes,
// empties or writes anything it reaches only through a link.
TEST_F(DownloadTest, LinksInTheItemFolderAreReplacedNeverFollowed) {
#ifdef _WIN32
  GTEST_SKIP() << "std::filesystem makes no symbolic links on Windows";
#else
  const fs::path elsewhere = root / u8"别处";
  struct LinkCase {
    std::string what;
    std::function<void(const fs::path& item)> plant;
  };
  const LinkCase cases[] = {
      {"item folder linked elsewhere", [&](const fs::path& item) { fs::create_directory_symlink(elsewhere, item); }},
      {"sub-folder linked elsewhere",
       [&](const fs::path& item) {
         fs::create_directory(item);
         fs::create_directory_symlink(elsewhere / u8"主图", item / u8"主图");
       }},
      {"text file linked elsewhere",
       [&](const fs::path& item) {
         fs::create_directory(item);
         fs::create_symlink(elsewhere / u8"属性文本.txt", item / u8"属性文本.txt");
       }},
      {"text file hard-linked elsewhere",
       [&](const fs::path& item) {
         fs::create_directory(item);
         fs::create_hard_link(elsewhere / u8"属性文本.txt", item / u8"属性文本.txt");
       }},
  };
  window->ticked = {.mainImages = true, .attributeText = true};
  filled.mainImageUrls = {image("new.jpg")};
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(downloadDirectory());
    fs::remove_all(elsewhere);
    fs::create_directories(downloadDirectory());
    fs::create_directories(elsewhere / u8"主图");
    std::ofstream(elsewhere / u8"主图" / "1.jpg") << "keep";
    std::ofstream(elsewhere / u8"属性文本.txt") << "keep";
    filled.title = Text(utf8ToLocal(c.what));
    const std::string id = std::to_string(window->rows.size() + 100);
    c.plant(itemFolder(c.what));
    if (fs::is_directory(fs::symlink_status(itemFolder(c.what)))) {
      std::ofstream(itemFolder(c.what) / ".ganvor-item") << "Taobao " + id;  // the item's own folder
    }
    download("https://item.taobao.com/item.htm?id=" + id);

    EXPECT_EQ(treeOf(elsewhere), (std::vector<std::string>{"主图/", "主图/1.jpg", "属性文本.txt"}));
    EXPECT_EQ(contentOf(elsewhere / u8"主图" / "1.jpg"), "keep");
    EXPECT_EQ(contentOf(elsewhere / u8"属性文本.txt"), "keep");
    EXPECT_FALSE(fs::is_symlink(itemFolder(c.what)));
    EXPECT_FALSE(fs::is_symlink(itemFolder(c.what) / u8"主图"));
    EXPECT_EQ(contentOf(itemFolder(c.what) / u8"主图" / "1.jpg"), pictureBytes("new.jpg"));
    EXPECT_EQ(window->rowStatus(static_cast<int>(window->rows.size()) - 1), kDone);
  }
#endif
}

// A full disk, played by a limit on the size of any file the process writes:
// a picture that does not fit is counted as failed and leaves no file, not
// even a cut one, under its name or any other.
TEST_F(DownloadTest, AFileThatCannotBeWrittenWholeLeavesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "the full disk is played by a POSIX limit on file sizes, which Windows lacks";
#else
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 50000;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  window->ticked = {.mainImages = true};
  filled.title = "满盘"_cp936;
  filled.mainImageUrls = {image("small.jpg"), "http://" + host + "/big.jpg", image("small2.jpg")};
  download(kTmallLink);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(treeOf(itemFolder("满盘")),
            (std::vector<std::string>{".ganvor-item", "主图/", "主图/1.jpg", "主图/3.jpg"}));
  EXPECT_EQ(window->rowStatus(0), "下载结束：共3个文件，1个失败"_cp936);
  ASSERT_EQ(pipeline.failedFiles().size(), 1u);
  EXPECT_EQ(pipeline.failedFiles()[0].reason, "File too large");
#endif
}

// Every name made from the page fits the file system: an over-long one is
// cut at a character boundary, one that fits stays as it is.
TEST_F(DownloadTest, OverLongNamesAreCutToFit) {
  const Text longTitle = joinText({Text(299, 'x'), "标题"_cp936});
  struct NameCase {
    std::string what;
    Text title;
    Text variantName;
    std::string variantPicture;
    std::string folder;       // UTF-8
    std::string variantFile;  // UTF-8
  };
  const NameCase cases[] = {
      {"fitting names stay", Text("短标题"_cp936), Text(60, 'v'), "v.jpg", "短标题", std::string(60, 'v') + ".jpg"},
      {"long title", longTitle, Text("红"_cp936), "v.jpg", std::string(120, 'x'), "红.jpg"},
      {"title cut before a double-byte character", joinText({Text(119, 'x'), "标题"_cp936}), Text("红"_cp936), "v.jpg",
       std::string(119, 'x'), "红.jpg"},
      {"long variant name", Text("长名"_cp936), joinText({"颜"_cp936, Text(600, 'n')}), "v.jpg", "长名",
       "颜" + std::string(58, 'n') + ".jpg"},
      {"long extension", Text("长扩展"_cp936), Text("红"_cp936), "v.jpg?" + std::string(600, 'q'), "长扩展",
       "红.jpg" + kRefusedCharacter + std::string(27, 'q')},
  };
  window->ticked = {.attributeImages = true};
  int id = 300;
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    filled.title = c.title;
    filled.attributeNames = {c.variantName};
    filled.attributeImageUrls = {image(c.variantPicture)};
    download("https://item.taobao.com/item.htm?id=" + std::to_string(id++) + "&");
    EXPECT_EQ(treeOf(itemFolder(c.folder)),
              (std::vector<std::string>{".ganvor-item", "属性图/", "属性图/" + c.variantFile}));
    EXPECT_EQ(window->rowStatus(static_cast<int>(window->rows.size()) - 1), kDone);
  }
}

// The end of the program while a picture is being fetched: the pipeline's
// end stops the download and waits for its threads, so none of them is left
// to touch what the program tears down after it.
TEST_F(DownloadTest, EndingThePipelineStopsAndWaitsForItsDownloads) {
  auto ownWindow = std::make_shared<testing::RecordingWindow>();
  ownWindow->directory = window->directory;
  ownWindow->ticked = {.mainImages = true};
  filled.title = "关闭"_cp936;
  filled.mainImageUrls = {"http://" + host + "/stall.jpg", image("after.jpg")};
  auto ending = std::make_unique<ItemPipeline>(ownWindow, standIns(), testing::blankItemPage);
  ownWindow->link = kTmallLink;
  ending->recognizeLink();
  for (int waited = 0; !stalled && waited < 2000; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(stalled) << "the stalled picture was never asked for";

  ending.reset();
  EXPECT_EQ(ownWindow.use_count(), 1);  // no worker holds the window any more
  EXPECT_EQ(treeOf(itemFolder("关闭")), (std::vector<std::string>{".ganvor-item", "主图/"}));
}

}  // namespace
}  // namespace ganvor
