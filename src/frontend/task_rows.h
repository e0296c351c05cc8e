// What a row of the task list shows and offers, the same in every window:
// its failures' tooltip, its menu, the folder a double-click opens, and what
// a drop on the window means. Texts are UTF-8.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ganvor {
class ItemPipeline;
}

namespace ganvor::frontend {

// The failed files of a row, as its status cell's tooltip: a tooltip stays on
// the screen, so a long list shows its first twenty and how many more there
// are. Empty without failures.
std::string failuresToolTip(const std::vector<std::string>& failures);

// What the row's item has, read when its menu opens or it is double-clicked.
struct RowState {
  std::filesystem::path folder;  // the item folder while it is there; empty otherwise
  bool hasFailedPictures = false;
  bool pageWantedLogin = false;         // a login or verification page came instead of the item
  std::vector<std::string> browsers{};  // those of this machine whose login can be read, for such a row
  std::string loginBrowser{};           // the one chosen before
};
RowState rowState(const ItemPipeline& pipeline, int row);

enum class RowCommand { openFolder, retryFailedPictures, copyLink, retryWithBrowserLogin };

// The entries of retryWithBrowserLogin, one a browser, stand in a submenu of
// this caption; without a browser to offer, one greyed entry says so.
inline constexpr std::string_view kBrowserLoginCaption = "用浏览器的登录状态重试";

struct RowMenuEntry {
  RowCommand command;
  std::string_view caption;
  bool enabled;
  std::string browser{};  // for retryWithBrowserLogin
  bool checked = false;   // the browser chosen before
};
std::vector<RowMenuEntry> rowMenu(const RowState& state);

// The seller chose the browser in a row's menu: its login from now on,
// remembered, and the row's item given again with it. When the browser's
// login cannot be read, the window says why and nothing changes.
void retryWithBrowserLogin(ItemPipeline& pipeline, int row, const std::string& browser);

// What a window can learn of a row of the task list and do with it; each takes the row's index.
struct RowActions {
  std::function<RowState(int row)> state;
  std::function<void(int row)> retryFailedPictures;
  std::function<void(int row, const std::string& browser)> retryWithBrowserLogin;
};

// What a drag carries, as the window's system gives it.
struct Drag {
  std::vector<std::string> localFiles;
  std::vector<std::string> addresses;  // anything that is not a local file, such as a browser's link
  std::string text;
};

// A local file is a saved page; otherwise, where links are taken, an address
// or the first line of the text is a link for the link box.
struct DropMeaning {
  enum class Kind { nothing, pageFile, link };
  Kind kind = Kind::nothing;
  std::string value;  // the file's path or the link
};
DropMeaning dropMeaning(const Drag& drag, bool takesLinks);

}  // namespace ganvor::frontend
