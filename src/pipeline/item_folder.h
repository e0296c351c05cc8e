// Which folder of the download directory an item's files go into. Sellers
// copy each other's titles, so a folder's name cannot say whose it is: each
// item folder holds a mark that names its item, and a folder that holds
// another item's mark, or none, is never emptied or written into.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "pipeline/item_task.h"
#include "text/text.h"

namespace ganvor {

// The file in each item folder that names the item it holds, hidden from the file manager.
inline constexpr std::string_view kItemMarkName = ".ganvor-item";

// What the mark of an item holds: its platform and its identifier.
Text itemMark(std::string_view platform, std::string_view itemId);

// The item's folder in the directory: the first of the names "title",
// "title (id)", "title (id) 2", ... under which nothing stands, a link stands
// (it is replaced), or the item's own folder stands. Creates the directory
// when missing, and a new folder with its mark. When the folder cannot be
// made, its path all the same, so that every file fails with the reason.
Text claimItemFolder(const Text& directory, const ItemTask& task, std::string_view mark);

// Whether the seller may be offered to delete what ganvor downloaded into
// the directory, as the uninstaller offers it: a real folder (no link) that
// stands, no drive's root, and none of the kept folders nor a folder that
// holds one of them, all compared in their normal form.
bool mayRemoveDownloads(const std::filesystem::path& directory, const std::vector<std::string>& keptFolders);

// Deletes the item folders of the directory: its immediate sub-folders
// that hold an item's mark and are no links, each as the program deletes
// (a link inside is removed, never entered). Whatever else stands there
// stays, and the directory goes only once it is empty. The first failure's
// reason, the others still tried.
std::error_code removeItemFolders(const std::filesystem::path& directory);

}  // namespace ganvor
