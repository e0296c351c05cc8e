// The download threads. Each worker prepares its folder, fetches its files
// several at a time through the connection pool, writes them one after the
// other in its order, and counts every file in its item's progress; the file
// that brings the count to zero ends the busy state.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "pipeline/download_plan.h"
#include "pipeline/item_window.h"
#include "text/text.h"
#include "web/internet.h"

namespace ganvor {

struct DownloadProgress {
  int totalCount = 0;
  int remainingCount = 0;
  int failedCount = 0;  // files that could not be fetched whole or written, or the item page
};

// A file of the item that was not written, and why.
struct FailedFile {
  Text category;  // the sub-folder, such as "主图"; empty for a file straight in the item folder, or the page
  Text name;      // empty for the item page
  Text address;   // empty for a file made without a fetch
  Text reason;    // such as "HTTP 404", or the file system's error

  bool operator==(const FailedFile&) const = default;
};

// The pause before the retry of that number (from 1): the first pause,
// doubled for each retry before, and never longer than the longest.
std::chrono::milliseconds retryPause(int retry, const WebSettings& settings);

// The file and its reason for a person: "主图/2.jpg: HTTP 404", the name
// alone for a file straight in the item folder, "宝贝页面" for the page.
Text failedFileText(const FailedFile& file);

// What the user-interface thread and every worker share for the whole run.
// Workers run detached and hold it by shared ownership, so it lives as long
// as the last of them.
class DownloadBoard : public std::enable_shared_from_this<DownloadBoard> {
 public:
  explicit DownloadBoard(std::shared_ptr<ItemWindow> window) : window_(std::move(window)) {}

  // The busy state word: empty, "正在下载" or "下载完成".
  Text taskStatus();
  void setTaskStatus(Text status);

  // Starts one worker per job for the item shown in the row. A plan without
  // a single file ends the busy state at once. The remark follows the row's
  // last text.
  void startDownloads(int row, std::vector<DownloadJob> jobs, Text remark = {});

  // Ends the item shown in the row before any download, with the text in its
  // status cell and the item counted as failed: its page never arrived.
  void failItem(int row, std::string_view rowText, FailedFile page);

  // The counts of the item whose downloads started last.
  DownloadProgress progress();
  // The files of that item that were not written, in the order they failed.
  std::vector<FailedFile> failedFiles();

  // Every worker ends soon after: a fetch under way ends as failed, and no
  // further file is fetched or written. For the end of the program.
  void stopDownloads();

  // Returns once no worker runs any more.
  void waitForWorkers();

 private:
  struct ItemProgress {
    int row = 0;
    Text remark;
    DownloadProgress counts;
    std::vector<FailedFile> failedFiles;
    std::set<Text> preparedFolders;  // under folderLock_
  };

  void startWorker(std::function<void()> routine);
  void runJob(ItemProgress& item, const DownloadJob& job);
  std::error_code prepareFolder(ItemProgress& item, const DownloadJob& job);
  // Counts the file; a reason means it was not written.
  void reportProgress(ItemProgress& item, const DownloadJob& job, const PlannedFile& file, const Text& failure);
  void finishItem(const ItemProgress& item, std::string_view rowText);

  std::shared_ptr<ItemWindow> window_;

  std::mutex progressLock_;  // every count, the status hand-off and the busy state word
  Text taskStatus_;
  std::shared_ptr<ItemProgress> currentItem_;

  std::mutex folderLock_;  // creating the item folder and preparing sub-folders

  std::atomic<bool> stopping_ = false;
  // Shared with the threads apart from the board, so that a thread counts
  // itself out only after it has let go of the board.
  struct RunningWorkers {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
  };
  std::shared_ptr<RunningWorkers> running_ = std::make_shared<RunningWorkers>();
};

}  // namespace ganvor
