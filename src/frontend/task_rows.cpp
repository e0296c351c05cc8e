#include "frontend/task_rows.h"

#include "cookies/browser_login.h"
#include "frontend/trimmed.h"
#include "os/codepage.h"
#include "os/file_system.h"
#include "pipeline/item_pipeline.h"
#include "platforms/platform_table.h"
#include "startup/seller_login.h"

namespace ganvor::frontend {
namespace {

std::string_view browserCaption(std::string_view browser) {
  if (browser == "firefox") return "Firefox";
  if (browser == "chrome") return "Chrome";
  if (browser == "chromium") return "Chromium";
  return "Edge";
}

}  // namespace

std::string failuresToolTip(const std::vector<std::string>& failures) {
  constexpr std::size_t kShownFailures = 20;
  if (failures.empty()) return {};
  std::string tip = "失败的文件：";
  for (std::size_t i = 0; i < failures.size() && i < kShownFailures; ++i) tip += "\n" + failures[i];
  if (failures.size() > kShownFailures) tip += "\n……另有" + std::to_string(failures.size() - kShownFailures) + "个";
  return tip;
}

RowState rowState(const ItemPipeline& pipeline, int row) {
  RowState state{.folder = {},
                 .hasFailedPictures = pipeline.hasFailedPictures(row),
                 .pageWantedLogin = pipeline.pageWantedLogin(row)};
  Text folder = pipeline.itemFolderOf(row);
  if (!folder.empty() && os::pathKind(folder) == os::PathKind::folder) state.folder = os::nativePath(folder);
  if (state.pageWantedLogin) {
    state.browsers = browsersFound();
    state.loginBrowser = rememberedLoginBrowser();
  }
  return state;
}

std::vector<RowMenuEntry> rowMenu(const RowState& state) {
  std::vector<RowMenuEntry> entries = {{RowCommand::openFolder, "打开文件夹", !state.folder.empty()},
                                       {RowCommand::retryFailedPictures, "重新下载失败的图片", state.hasFailedPictures},
                                       {RowCommand::copyLink, "复制链接", true}};
  if (!state.pageWantedLogin) return entries;
  for (const std::string& browser : state.browsers) {
    entries.push_back(
        {RowCommand::retryWithBrowserLogin, browserCaption(browser), true, browser, browser == state.loginBrowser});
  }
  if (state.browsers.empty()) {
    entries.push_back({RowCommand::retryWithBrowserLogin, "未找到可读取登录状态的浏览器", false});
  }
  return entries;
}

void retryWithBrowserLogin(ItemPipeline& pipeline, int row, const std::string& browser) {
  std::string error = chooseLoginBrowser(browser, platformTable());
  if (!error.empty()) {
    pipeline.window().showMessage(os::utf8ToLocal("无法读取浏览器的登录状态：" + error));
    return;
  }
  pipeline.fetchRowAgain(row);
}

DropMeaning dropMeaning(const Drag& drag, bool takesLinks) {
  if (!drag.localFiles.empty()) return {DropMeaning::Kind::pageFile, drag.localFiles.front()};
  if (!takesLinks) return {};
  std::string_view text = trimmed(drag.text);
  std::string link =
      drag.addresses.empty() ? std::string(trimmed(text.substr(0, text.find('\n')))) : drag.addresses.front();
  if (link.empty()) return {};
  return {DropMeaning::Kind::link, link};
}

}  // namespace ganvor::frontend
