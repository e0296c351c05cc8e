/*
 * Tests the plain helpers behind the main window: the failure tooltip, the per-row context menu,
 * how a drag-and-drop is read, the check an address must pass before it goes to the browser, and
 * the window definition's links, fade opacities and list columns. Each test feeds literal inputs,
 * often as a table of cases, and compares the helper's result field by field, so no live window is
 * needed.
 */
#include <gtest/gtest.h>

#include "frontend/browser_address.h"
#include "frontend/task_rows.h"
#include "frontend/window_definition.h"

namespace ganvor::frontend {
namespace {

// The tooltip is empty for no failures, and otherwise a heading line followed by one line per
// failure. At 23 failures, the first 20 lines match the 20-failure tooltip exactly, and a final
// line counts the remaining 3.
TEST(TaskRows, TheTooltipListsTwentyFailuresAndCountsTheRest) {
  auto failures = [](int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("主图/" + std::to_string(i) + ".jpg: HTTP 404");
    return lines;
  };
  EXPECT_EQ(failuresToolTip({}), "");
  EXPECT_EQ(failuresToolTip(failures(1)), "失败的文件：\n主图/1.jpg: HTTP 404");
  std::string twenty = failuresToolTip(failures(20));
  EXPECT_TRUE(twenty.ends_with("\n主图/20.jpg: HTTP 404")) << twenty;
  std::string more = failuresToolTip(failures(23));
  EXPECT_TRUE(more.starts_with(twenty + "\n")) << more;
  EXPECT_TRUE(more.ends_with("\n……另有3个")) << more;
}

// Open-folder needs a non-empty folder, retry follows the second RowState field, and copy-link is
// enabled in all four combinations. The menu stays at three entries throughout.
TEST(TaskRows, TheMenuActsOnlyWhereTheRowHasSomethingToActOn) {
  const struct {
    RowState state;
    bool open, retry;
  } cases[] = {
      {{"", false}, false, false},
      {{"/folder", false}, true, false},
      {{"", true}, false, true},
      {{"/folder", true}, true, true},
  };
  for (const auto& c : cases) {
    std::vector<RowMenuEntry> menu = rowMenu(c.state);
    ASSERT_EQ(menu.size(), 3U);
    EXPECT_EQ(menu[0].caption, "打开文件夹");
    EXPECT_EQ(menu[0].enabled, c.open);
    EXPECT_EQ(menu[1].caption, "重新下载失败的图片");
    EXPECT_EQ(menu[1].enabled, c.retry);
    EXPECT_EQ(menu[2].caption, "复制链接");
    EXPECT_TRUE(menu[2].enabled);
  }
}

// A login or verification page's row offers the browsers found, the one
// chosen before marked; with none found, a greyed entry says so.
TEST(TaskRows, ALoginPageOffersTheBrowsersFound) {
  // With pageWantedLogin set, one entry per found browser follows the three fixed ones, in the
  // listed order, and the entry that matches loginBrowser is checked.
  RowState login{.folder = {}, .pageWantedLogin = true, .browsers = {"firefox", "edge"}, .loginBrowser = "edge"};
  std::vector<RowMenuEntry> menu = rowMenu(login);
  ASSERT_EQ(menu.size(), 5U);
  // Both browser entries carry the same retry command and differ only in the browser field, which
  // holds the lowercase name while the caption is capitalised.
  for (std::size_t i : {3U, 4U}) EXPECT_EQ(menu[i].command, RowCommand::retryWithBrowserLogin);
  EXPECT_EQ(menu[3].caption, "Firefox");
  EXPECT_EQ(menu[3].browser, "firefox");
  EXPECT_TRUE(menu[3].enabled && !menu[3].checked);
  EXPECT_EQ(menu[4].caption, "Edge");
  EXPECT_TRUE(menu[4].enabled && menu[4].checked);

  // With no browsers found, a single disabled notice entry takes their place, giving four entries.
  login.browsers.clear();
  menu = rowMenu(login);
  ASSERT_EQ(menu.size(), 4U);
  EXPECT_EQ(menu[3].caption, "未找到可读取登录状态的浏览器");
  EXPECT_FALSE(menu[3].enabled);
}

// A Drag holds file paths, links and plain text. A file wins whatever takesLinks says. Links and
// text count only when takesLinks is true, links come before text, and text is reduced to its
// first non-blank line, trimmed; whitespace-only text means nothing.
TEST(TaskRows, ADroppedFileIsAPageAndAnythingElseALink) {
  using enum DropMeaning::Kind;
  const struct {
    Drag drag;
    bool takesLinks;
    DropMeaning::Kind kind;
    std::string value;
  } cases[] = {
      {{{"/saved/item.html"}, {"https://item.taobao.com/item.htm?id=1"}, ""}, true, pageFile, "/saved/item.html"},
      {{{"/saved/item.html"}, {}, ""}, false, pageFile, "/saved/item.html"},
      {{{}, {"https://item.taobao.com/item.htm?id=1"}, "other"}, true, link, "https://item.taobao.com/item.htm?id=1"},
      {{{}, {}, "\n  https://detail.tmall.com/item.htm?id=2  \nsecond line"},
       true,
       link,
       "https://detail.tmall.com/item.htm?id=2"},
      {{{}, {"https://item.taobao.com/item.htm?id=1"}, ""}, false, nothing, ""},  // the link box takes text itself
      {{{}, {}, " \n "}, true, nothing, ""},
  };
  for (const auto& c : cases) {
    DropMeaning meaning = dropMeaning(c.drag, c.takesLinks);
    EXPECT_EQ(meaning.kind, c.kind) << c.value;
    EXPECT_EQ(meaning.value, c.value);
  }
}

// Only http and https, matched without regard to case, with a non-empty host pass. An empty host,
// a non-numeric port, a space, a backslash, other schemes and bare file paths are refused, while
// non-ASCII paths, userinfo and bracketed IPv6 hosts pass.
TEST(BrowserAddress, OnlyWebAddressesWithAHostAreOpened) {
  const struct {
    const char* address;
    bool opened;
  } cases[] = {
      {"http://www.taobao.com", true},
      {"HTTPS://notice.example.com:8443/新版本.html?a=1#top", true},
      {"https://user@[::1]:80/", true},
      {"https:///path-without-host", false},
      {"https://host:port/", false},
      {"file:///C:/Windows/System32/calc.exe", false},
      {"javascript:alert(1)", false},
      {"C:\\Windows\\notepad.exe", false},
      {"http://host/a b", false},
      {"http://host\\..\\", false},
      {"mailto:support@example.com", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(mayOpenInBrowser(c.address), c.opened) << c.address;
}

TEST(WindowDefinition, TheLinksTheFadeAndTheColumns) {
  // The two home actions differ in scheme and trailing slash, and an action with no link maps to
  // an empty string.
  EXPECT_EQ(actionAddress(Action::openAlibabaHomeSecurely), "https://www.1688.com/");  // the logo
  EXPECT_EQ(actionAddress(Action::openAlibabaHome), "http://www.1688.com");            // the caption
  EXPECT_EQ(actionAddress(Action::showAbout), "");
  // Every link the window definition can open must itself pass mayOpenInBrowser, so no control
  // carries an address the browser check would refuse.
  for (const Control& control : mainWindow().controls) {
    std::string address = actionAddress(control.action);
    if (!address.empty()) {
      EXPECT_TRUE(mayOpenInBrowser(address)) << address;
    }
  }
  EXPECT_EQ(mainWindow().control("标签8").action, Action::none);

  // The fade runs over 85 opacities, from fully opaque 255 down to 3.
  std::vector<int> fade = fadeOpacities();
  ASSERT_EQ(fade.size(), 85U);
  EXPECT_EQ(fade.front(), 255);
  EXPECT_EQ(fade.back(), 3);

  // The summed widths of the task list's columns must fit within the placed width of the list
  // control.
  int width = 0;
  for (const Column& column : taskListColumns()) width += column.width;
  EXPECT_LE(width, mainWindow().control("超级列表框1").place.width);
}

}  // namespace
}  // namespace ganvor::frontend
