// What a row of the task list shows and offers, the same in every window:
// its failures' tooltip, its menu, the folder a double-click opens, and what
// a drop on the window means. Texts are UTF-8.
#pragma once

#include <filesystem>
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
};
RowState rowState(const ItemPipeline& pipeline, int row);

enum class RowCommand { openFolder, retryFailedPictures, copyLink };

struct RowMenuEntry {
  RowCommand command;
  std::string_view caption;
  bool enabled;
};
std::vector<RowMenuEntry> rowMenu(const RowState& state);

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
