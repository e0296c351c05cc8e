/*
 * Picks and marks the folder an item's files go into, and clears such folders from a directory.
 * Ownership rests on the mark file: holderOf compares its bytes with the item's mark,
 * claimItemFolder walks the candidate names until one is this item's or free, and
 * removeItemFolders deletes only sub-folders that hold a mark.
 */
#include "pipeline/item_folder.h"

#include <algorithm>
#include <system_error>

#include "os/file_system.h"
#include "pipeline/download_plan.h"
#include "text/conversion.h"
#include "text/extraction.h"

namespace ganvor {
namespace {

enum class Holder { nobody, thisItem, another };

// The mark sits directly in the item folder, joined with a backslash.
Text markPath(const Text& folder) { return joinText({folder, "\\", kItemMarkName}); }

// Whose the folder is. A link is nobody's: it is replaced, never followed.
Holder holderOf(const Text& folder, std::string_view mark) {
  switch (os::pathKind(folder)) {
    case os::PathKind::nothing:
    case os::PathKind::link: return Holder::nobody;
    case os::PathKind::file: return Holder::another;
    case os::PathKind::folder: break;
  }
  // A real folder without a mark file counts as another's, so an unmarked folder is skipped and
  // never written into.
  if (os::pathKind(markPath(folder)) != os::PathKind::file) return Holder::another;
  // The mark must match byte for byte; a read that gives nothing also makes the folder another's.
  std::optional<std::string> written = os::readFile(os::nativePath(markPath(folder)));
  return written == mark ? Holder::thisItem : Holder::another;
}

// "" for the first name, then " (id)", " (id) 2", " (id) 3", ...
Text nameSuffix(const ItemTask& task, int attempt) {
  if (attempt == 0) return Text();
  // For attempt 2 and id "12" this yields " (12) 2"; attempt 1 gives " (12)" with no count.
  Text count = attempt == 1 ? Text() : joinText({" ", numberToText(attempt)});
  return joinText({" (", task.itemId, ")", count});
}

}  // namespace

Text itemMark(std::string_view platform, std::string_view itemId) { return joinText({platform, " ", itemId}); }

// Every name tried is another, and each one passed over stands in the
// directory, so a name that is free comes.
Text claimItemFolder(const Text& directory, const ItemTask& task, std::string_view mark) {
  // The directory is created first, so the folder below it can be made.
  if (!os::pathExists(directory)) os::createFolder(directory);
  for (int attempt = 0;; ++attempt) {
    Text folder = joinText({directory, "\\", itemFolderName(task, nameSuffix(task, attempt))});
    Holder holder = holderOf(folder, mark);
    if (holder == Holder::thisItem) return folder;
    // An occupied name is passed over and the next suffix is tried; the loop has no other end than
    // a return.
    if (holder == Holder::another) continue;
    if (os::createRealFolder(folder)) return folder;
    // The mark is made only as a new file, so an existing mark is never overwritten.
    std::error_code error = os::createNewFile(markPath(folder), textToBytes(mark), os::Visibility::hidden);
    // Another program may have made the folder in the meantime; its mark decides.
    if (error != std::errc::file_exists) return folder;
    if (holderOf(folder, mark) == Holder::thisItem) return folder;
  }
}

bool mayRemoveDownloads(const std::filesystem::path& directory, const std::vector<std::string>& keptFolders) {
  std::filesystem::path folder = os::normalPath(directory);
  // A drive root such as "C:\" has no relative path and is refused, as is anything that is not a
  // folder.
  if (!folder.has_relative_path() || os::pathKindOf(folder) != os::PathKind::folder) return false;
  return std::ranges::none_of(keptFolders,
                              [&folder](const std::string& kept) { return os::isWithin(os::utf8Path(kept), folder); });
}

std::error_code removeItemFolders(const std::filesystem::path& directory) {
  std::error_code first;
  std::vector<std::filesystem::path> items;
  // Entries are gathered first and deleted afterwards, so deletion does not run during the
  // directory iteration.
  for (std::filesystem::directory_iterator it(directory, first); !first && it != std::filesystem::directory_iterator();
       it.increment(first)) {
    const std::filesystem::path& entry = it->path();
    if (os::pathKindOf(entry) == os::PathKind::folder && os::pathKindOf(entry / kItemMarkName) == os::PathKind::file) {
      items.push_back(entry);
    }
  }
  for (const std::filesystem::path& item : items) {
    std::error_code error = os::deleteFolderTreeAt(item);
    // Later deletions go on after a failure; only the first error is kept.
    if (!first) first = error;
  }
  std::error_code ignored;
  // Whatever stays leaves the directory in place; errors here are not reported.
  if (std::filesystem::is_empty(directory, ignored)) std::filesystem::remove(directory, ignored);
  return first;
}

}  // namespace ganvor
