// Every platform end to end: the button, the analyser, the workers and the
// folder on disk, against the sample shop.
#include "platforms/platform_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "os/codepage.h"
#include "pipeline/item_pipeline.h"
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

  std::string textFileOf(const std::string& folder) const {
    return os::localToUtf8(contentOf(root / folder / "属性文本.txt"));
  }

  static std::string link(std::string_view what) {
    for (const sample::SampleLink& sample : sample::sampleLinks()) {
      if (sample.what == what) return sample.link;
    }
    return "";
  }

  sample::SampleShop* shop = &sample::sharedSampleShop();
  const fs::path root = fs::temp_directory_path() / ("ganvor-platforms-" + std::to_string(getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::shared_ptr<testing::RecordingWindow> window = std::make_shared<testing::RecordingWindow>();
  ItemPipeline pipeline{window, platformTable()};
};

struct ItemCase {
  std::string what;
  std::string title;
  std::string folder;
  std::string shopName;
  std::vector<std::string> tree;
  std::vector<std::pair<std::string, std::string>> pictures;  // file in the folder, picture of the shop
  std::string textFile;
  std::string preview;  // picture of the shop, or empty
};

// One item of every platform, one after the other through the same window:
// each folder, text file and record holds only its own item.
TEST_F(PlatformsTest, EverySampleItemBecomesItsFolder) {
  const ItemCase cases[] = {
      {"Tmall",
       "春季新款连衣裙 女装",
       "春季新款连衣裙 女装",
       "样品旗舰店",
       {"主图/", "主图/1.jpg", "主图/2.jpg", "主图/3.JPG", "属性图/", "属性图/红色.jpg", "属性图/藏青 白.jpg",
        "属性文本.txt", "详情图/", "详情图/1.jpg", "详情图/2.gif", "详情图/3.jpg", "详情图/自定义区1.jpg",
        "详情图/自定义区2.gif"},
       {{"主图/2.jpg", "t1001-m2.png"},
        {"属性图/藏青 白.jpg", "t1001-v2.jpg"},
        {"详情图/2.gif", "t1001-d2.gif"},
        {"详情图/自定义区2.gif", "t1001-c2.gif"}},
       "店铺名称：样品旗舰店\r\n宝贝名称：春季新款连衣裙 女装\r\n宝贝卖点描述：透气舒适 显瘦百搭\r\n品牌:样品\r\n产地:"
       "中国\r\n尺码:SML\r\n面料:棉95%",
       "t1001-m1.jpg"},
      {"Tmall Supermarket",
       "进口全脂牛奶 1L*12盒",
       "进口全脂牛奶 1L 12盒",  // the folder name loses what a file name cannot hold
       "天猫超市",
       {"主图/", "主图/1.jpg", "主图/2.jpg", "属性图/", "属性文本.txt", "详情图/", "详情图/1.jpg"},
       {{"详情图/1.jpg", "t1002-d1.jpg"}},
       "店铺名称：天猫超市\r\n宝贝名称：进口全脂牛奶 1L*12盒\r\n宝贝卖点描述：\r\n净含量:12L",
       "t1002-m1.jpg"},
      {"Tmall Hong Kong",
       "香港直邮 保湿面霜",
       "香港直邮 保湿面霜",
       "样品海外旗舰店",
       {"主图/", "主图/1.jpg", "属性图/", "属性图/50ml.jpg", "属性文本.txt", "详情图/", "详情图/1.jpg",
        "详情图/自定义区1.jpg"},
       {{"详情图/自定义区1.jpg", "t1003-c1.jpg"}},
       "店铺名称：样品海外旗舰店\r\n宝贝名称：香港直邮 保湿面霜\r\n宝贝卖点描述：深层补水\r\n规格:50ml",
       "t1003-m1.jpg"},
      {"Taobao",
       "手工陶瓷杯 礼盒装",
       "手工陶瓷杯 礼盒装",
       "陶艺小店",
       {"主图/", "主图/1.jpg", "主图/2.jpg", "主图/3.jpg", "属性图/", "属性图/白瓷.jpg", "属性图/青瓷.jpg",
        "属性文本.txt", "详情图/", "详情图/1.jpg", "详情图/2.png", "详情图/3.gif"},
       {{"主图/3.jpg", "b2001-m3.png"}, {"详情图/2.png", "1b2001-b.png"}, {"属性图/白瓷.jpg", "b2001-v2.jpg"}},
       "店铺名称：陶艺小店\r\n宝贝名称：手工陶瓷杯 礼盒装\r\n宝贝卖点描述：每一只都独一无二\r\n材质:陶瓷\r\n容量:300ml",
       "b2001-m1.jpg"},
      {"1688",
       "工厂直销 不锈钢保温杯",
       "工厂直销 不锈钢保温杯",
       "义乌样品贸易有限公司",
       {"主图/", "主图/1.jpg", "主图/2.jpg", "属性图/", "属性图/银色.jpg", "属性图/黑色.jpg", "属性文本.txt", "详情图/",
        "详情图/1.jpg", "详情图/2.gif", "详情图/3.jpg"},
       {{"详情图/3.jpg", "a3001-d3.png"}, {"属性图/黑色.jpg", "a3001-v2.jpg"}},
       "店铺名称：义乌样品贸易有限公司\r\n宝贝名称：工厂直销 不锈钢保温杯\r\n宝贝卖点描述：\r\n材质:304不锈钢\r\n容量:"
       "500ml\r\n产地:",
       "a3001-m1.jpg"},
      {"Pinduoduo",
       "家用多功能收纳盒",
       "家用多功能收纳盒",
       "样品百货",
       {"主图/", "主图/1.jpg", "主图/2.jpg", "主图/3.jpg", "属性图/", "属性图/大号.jpg", "属性图/小号.jpg",
        "属性文本.txt", "详情图/", "详情图/1.jpg", "详情图/2.jpg"},
       {{"主图/2.jpg", "p4001-m2.png"}, {"属性图/大号.jpg", "p4001-v2.jpg"}},
       "店铺名称：样品百货\r\n宝贝名称：家用多功能收纳盒\r\n宝贝卖点描述：大容量 可叠加",
       "p4001-m1.jpg"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const ItemCase& c = cases[i];
    SCOPED_TRACE(c.what);
    download(link(c.what));
    EXPECT_TRUE(window->messages.empty());
    ASSERT_EQ(window->rows.size(), i + 1);
    EXPECT_EQ(os::localToUtf8(window->rows[i].shopName), c.shopName);
    EXPECT_EQ(os::localToUtf8(window->rows[i].title), c.title);
    EXPECT_EQ(window->rowStatus(static_cast<int>(i)), "下载完成"_cp936);
    EXPECT_EQ(treeOf(root / c.folder), c.tree);
    for (const auto& [file, picture] : c.pictures) EXPECT_EQ(contentOf(root / c.folder / file), shop->picture(picture));
    EXPECT_EQ(textFileOf(c.folder), c.textFile);
    ASSERT_EQ(window->previews.size(), i + 1);
    EXPECT_EQ(std::string(window->previews[i].begin(), window->previews[i].end()), shop->picture(c.preview));
  }
  EXPECT_EQ(pipeline.taskStatus(), "下载完成"_cp936);
}

TEST_F(PlatformsTest, FailedPicturesAreCountedAndReported) {
  download("https://item.taobao.com/item.htm?x=1&id=2002&");
  // The redirect and the picture without a length arrive; 404, 500 and the cut one do not.
  EXPECT_EQ(treeOf(root / "故障图片测试"), (std::vector<std::string>{"主图/", "主图/1.jpg", "主图/5.jpg", "主图/6.jpg",
                                                                     "属性图/", "属性文本.txt", "详情图/"}));
  EXPECT_EQ(contentOf(root / "故障图片测试" / "主图" / "5.jpg"), shop->picture("redirected.jpg"));
  EXPECT_EQ(contentOf(root / "故障图片测试" / "主图" / "6.jpg"), shop->picture("unsized.jpg"));
  EXPECT_EQ(window->rowStatus(0), "下载结束：共7个文件，3个失败"_cp936);
  EXPECT_EQ(pipeline.taskStatus(), "下载完成"_cp936);
}

TEST_F(PlatformsTest, AStalledPictureIsAFailure) {
  WebSettings settings = shop->webSettings();
  settings.stallTimeout = std::chrono::seconds(1);
  configureWeb(settings);
  window->ticked = {.mainImages = true};
  download("https://item.taobao.com/item.htm?x=1&id=2003&");
  EXPECT_EQ(treeOf(root / "停滞图片测试"), (std::vector<std::string>{"主图/", "主图/1.jpg"}));
  EXPECT_EQ(window->rowStatus(0), "下载结束：共2个文件，1个失败"_cp936);
}

// Pages a hostile or broken shop could send: each ends the busy state and
// writes nothing outside the download directory.
TEST_F(PlatformsTest, HostilePagesEndTheBusyStateInsideTheDownloadDirectory) {
  const std::string tmall = "https://detail.tmall.com/item.htm?id=";
  struct HostileCase {
    std::string id;
    std::vector<std::string> tree;
  };
  const HostileCase cases[] = {
      // Names that would climb out of the folder.
      {"1094",
       {"__/", "__/主图/", "__/主图/1.jpg evil", "__/属性图/", "__/属性图/...jpg", "__/属性图/a b.jpg",
        "__/属性文本.txt", "__/详情图/"}},
      // No marker at all: no title, so the folder is named after the item.
      {"1095", {"1095/", "1095/主图/", "1095/属性图/", "1095/属性文本.txt", "1095/详情图/"}},
      // Every end marker before its start marker.
      {"1096", {"1096/", "1096/主图/", "1096/属性图/", "1096/属性文本.txt", "1096/详情图/"}},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.id);
    fs::remove_all(root);
    fs::create_directories(root);
    download(tmall + c.id + "&");
    EXPECT_EQ(pipeline.taskStatus(), "下载完成"_cp936);
    EXPECT_EQ(window->rowStatus(static_cast<int>(window->rows.size()) - 1), "下载完成"_cp936);
    EXPECT_EQ(treeOf(root), c.tree);
  }
}

// An item page that does not arrive whole with a success status: the row
// says so, nothing is written, the busy state ends, and the link can be
// given again.
TEST_F(PlatformsTest, APageThatDoesNotArriveWritesNothing) {
  struct PageCase {
    std::string what;
    std::string link;
    std::vector<std::string> connectTo;
  };
  const PageCase cases[] = {
      {"cut mid-body", "https://detail.tmall.com/item.htm?id=1097&", {}},
      {"404", "https://detail.tmall.com/item.htm?id=1099&", {}},
      {"refused", "https://item.taobao.com/item.htm?x=1&id=2001&", {"item.taobao.com:443:127.0.0.1:1"}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    WebSettings settings = shop->webSettings();
    settings.connectTo.insert(settings.connectTo.begin(), c.connectTo.begin(), c.connectTo.end());
    configureWeb(settings);
    download(c.link);
    EXPECT_EQ(pipeline.taskStatus(), "下载完成"_cp936);
    EXPECT_EQ(window->rowStatus(static_cast<int>(window->rows.size()) - 1), "宝贝页面获取失败"_cp936);
    EXPECT_EQ(pipeline.progress().failedCount, 1);
    EXPECT_TRUE(treeOf(root).empty());
  }
  configureWeb(shop->webSettings());
  download("https://detail.tmall.com/item.htm?id=1097&");  // the same link again is no duplicate
  EXPECT_TRUE(window->messages.empty());
}

TEST_F(PlatformsTest, AHugePageIsCutLikeAnyOther) {
  window->ticked = {.attributeText = true};
  download("https://detail.tmall.com/item.htm?id=1098&");
  EXPECT_EQ(
      textFileOf("春季新款连衣裙 女装"),
      "店铺名称：样品旗舰店\r\n宝贝名称：春季新款连衣裙 女装\r\n宝贝卖点描述：透气舒适 显瘦百搭\r\n品牌:样品\r\n产地:"
      "中国\r\n尺码:SML\r\n面料:棉95%");
}

}  // namespace
}  // namespace ganvor
