// What the download workers of an item will write: for each worker, its
// folder and, file by file, the name and the address to fetch. Planned from
// the record on the user-interface thread, so a worker never reads the
// record again, and never the next item's.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "pipeline/item_task.h"
#include "pipeline/platform.h"
#include "text/text.h"

namespace ganvor {

struct PlannedFile {
  Text name;                     // inside the job's folder; never a path of its own
  Text address;                  // fetched unless the content is known beforehand
  std::optional<Bytes> content;  // written as it is, without a fetch
};

struct DownloadJob {
  Text itemFolder;
  Text subFolder;  // emptied before the first file; empty for a file straight in the item folder
  std::vector<PlannedFile> files;
  Category category = Category::mainImages;  // the box the files were planned for
};

// The files a picture worker will write for the item, with their names and addresses.
DownloadJob planPictureJob(const PictureRule& rule, const ItemTask& task, Category category = Category::mainImages);

// The attribute text file, straight in the item folder.
DownloadJob attributeTextJob(const ItemTask& task);

// The jobs of the platform's workers for the ticked boxes, in box order.
std::vector<DownloadJob> planDownloads(const Platform& platform, const Categories& ticked, const ItemTask& task);

// Every planned file counts once, downloaded or not.
int plannedDownloadCount(const std::vector<DownloadJob>& jobs);

// The address of the original picture behind a derived one: the image
// stores serve sizes and formats of a picture under its address with a
// suffix ("X.png_60x60q90.jpg", "X.jpg_.webp", 1688's "X.search.jpg" and
// "X.310x310.jpg" for "X.jpg") or with a processing query
// ("?imageMogr2/..."). Other addresses stay as they are.
Text originalPictureAddress(std::string_view address);

// The extension of an address as the shell finds it: from its last "." to
// its end, a "." before a later backslash or space not counting; empty when
// there is none.
Text imageExtension(std::string_view address);

// The name of the item's folder: the cleaned title, or the item's identifier
// when the page gave no title, so that such an item never lands in the
// download directory itself; then the suffix, which tells it from another
// item's folder of the same name. An over-long name is cut before the suffix.
Text itemFolderName(const ItemTask& task, std::string_view suffix = {});

// The name as it stands when the file system takes it for one name; else the
// same made one (os::oneName): its separators, and on Windows the characters
// Windows refuses, made spaces, "." or ".." made of underscores.
Text safeName(std::string_view name);

// The attribute text file: shop, title, selling points and the attribute
// lines, one per line, joined by CR LF with no line end after the last.
Bytes attributeText(const ItemTask& task);

}  // namespace ganvor
