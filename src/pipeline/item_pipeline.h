// From the click on "解析下载" to the running downloads: link recognition
// and its refusals, the one current item record, the task-list rows and the
// start of the download workers. Runs on the user-interface thread; the
// workers it starts run on threads of their own.
#pragma once

#include <memory>

#include "pipeline/download_workers.h"
#include "pipeline/item_task.h"
#include "pipeline/item_window.h"
#include "pipeline/platform.h"
#include "text/text.h"

namespace ganvor {

class ItemPipeline;

// Where items go until the user picks another folder: "电商宝贝图" on the desktop.
Text defaultDownloadDirectory();

class ItemPipeline {
 public:
  ItemPipeline(std::shared_ptr<ItemWindow> window, PlatformTable platforms);
  // Stops the downloads still running and waits for their threads, so that
  // none of them outlives the program's end.
  ~ItemPipeline();
  ItemPipeline(const ItemPipeline&) = delete;
  ItemPipeline& operator=(const ItemPipeline&) = delete;

  // The click on "解析下载": refuses with a message, or hands the item's
  // canonical address to the analyser of its platform.
  void recognizeLink();

  // For the analysers.
  ItemTask& task() { return task_; }
  ItemWindow& window() { return *window_; }
  // A row for the current item, reading "正在分析".
  void addTaskRow(const Text& shopName, const Text& title, const Text& itemAddress);
  // For an item whose page did not arrive, and why: a row that says so,
  // nothing written, the busy state ended. The link can be given again.
  void endWithoutPage(const Text& itemAddress, const Text& reason);
  // Plans the files of the ticked boxes, forms the item folder in the
  // download directory (named after the title, or the item's identifier when
  // the page gave no title; creating that directory when missing) and starts
  // the workers of the item's platform in box order.
  void startDownloads();

  // "正在下载" from the dispatch until the item's last planned file.
  Text taskStatus() const { return board_->taskStatus(); }
  DownloadProgress progress() const { return board_->progress(); }
  // The files of that item that were not written, or its page, with the reasons.
  std::vector<FailedFile> failedFiles() const { return board_->failedFiles(); }
  void waitForWorkers() const { board_->waitForWorkers(); }

 private:
  bool isListed(const Text& itemId) const;

  std::shared_ptr<ItemWindow> window_;
  PlatformTable platforms_;
  const Platform* dispatchedPlatform_ = nullptr;
  ItemTask task_;
  // A click refused while an item is analysed still overwrites the record's
  // identifier, so the row takes the one that was dispatched.
  Text dispatchedItemId_;
  std::vector<Text> listedItemIds_;  // the item of each task-list row, in row order
  int currentRow_ = -1;
  std::shared_ptr<DownloadBoard> board_;
};

}  // namespace ganvor
