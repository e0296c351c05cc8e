#include "startup/notice.h"

#include <gtest/gtest.h>

#include "ganvor/endpoints.h"
#include "os/codepage.h"

namespace ganvor {
namespace {

using Outcome = NoticeDecision::Outcome;

Bytes page(const std::string& utf8) { return Bytes(utf8.begin(), utf8.end()); }

std::string fields(const std::string& version, const std::string& flag = "否", const std::string& popup = "") {
  return "<p>博客正文</p>版本头：[" + version +
         "]版本尾 提示头：[有新版本😀]提示尾 下载头：[https://x.test/new]下载尾 弹窗头：[" + flag +
         "]弹窗尾 弹窗地址头：[" + popup + "]弹窗地址尾";
}

TEST(ReadNotice, VersionDecidesWithItsTolerance) {
  struct Case {
    std::string body;
    Outcome outcome;
    std::string message;  // UTF-8
    std::string address;
  };
  const std::string refusal = "检查更新有问题，请联系作者，邮箱" + std::string(endpoints::contactEmailAddress);
  const Case cases[] = {
      {fields("1"), Outcome::goOn, "", ""},
      {fields("1.0"), Outcome::goOn, "", ""},
      {fields("1.00000005"), Outcome::goOn, "", ""},
      {fields("-3"), Outcome::goOn, "", ""},
      {fields("1.0000002"), Outcome::newerVersion, "有新版本😀", "https://x.test/new"},
      {fields("1.1"), Outcome::newerVersion, "有新版本😀", "https://x.test/new"},
      {"版本头：[2]版本尾", Outcome::newerVersion, "", ""},
      {fields("0"), Outcome::refuse, refusal, ""},
      {fields("abc"), Outcome::refuse, refusal, ""},
      {"<html>no fields</html>", Outcome::refuse, refusal, ""},
      {"", Outcome::refuse, refusal, ""},
      {fields("1", "是", "https://x.test/popup"), Outcome::goOn, "", "https://x.test/popup"},
      {fields("1", "是", ""), Outcome::goOn, "", ""},
      {fields("1", "是 ", "https://x.test/popup"), Outcome::goOn, "", ""},
      {fields("1", "否", "https://x.test/popup"), Outcome::goOn, "", ""},
      {fields("1", "是", "https://x.test/公告"), Outcome::goOn, "", "https://x.test/公告"},
  };
  for (const Case& c : cases) {
    NoticeDecision decision = readNotice(page(c.body));
    EXPECT_EQ(decision.outcome, c.outcome) << c.body;
    EXPECT_EQ(os::gb18030ToUtf8(decision.message), c.message) << c.body;
    EXPECT_EQ(os::gb18030ToUtf8(decision.address), c.address) << c.body;
  }
}

// A character the conversion cannot carry would open another address: "?"
// turns the path into a query. The address opened is the page's own, or
// none. glibc's GB18030 has no mapping for the private-use U+E791; Windows'
// carries it.
TEST(ReadNotice, AnAddressIsOpenedAsThePageWritesItOrNotAtAll) {
  const std::string written = "https://x.test/p\uE791q";
  for (const std::string& body : {fields("1", "是", written), "版本头：[2]版本尾 下载头：[" + written + "]下载尾"}) {
    std::string opened = os::gb18030ToUtf8(readNotice(page(body)).address);
    EXPECT_TRUE(opened.empty() || opened == written) << opened;
#ifndef _WIN32
    EXPECT_EQ(opened, "");
#endif
  }
}

TEST(ReadNotice, APageNotInUtf8IsRefused) {
  std::optional<std::string> gbk = os::utf8ToGb18030(fields("1"));
  ASSERT_TRUE(gbk);
  EXPECT_EQ(readNotice(page(*gbk)).outcome, Outcome::refuse);
  EXPECT_EQ(readNotice(page(fields("1") + "\xC3")).outcome, Outcome::refuse);  // cut inside a character
}

}  // namespace
}  // namespace ganvor
