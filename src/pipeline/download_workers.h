// The download threads. Each worker prepares its folder, fetches its files
// several at a time through the connection pool, writes them one after the
// other in its order, and counts every file in its item's progress; the file
// that brings the count to zero ends the busy state.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "os/running_count.h"
#include "pipeline/download_plan.h"
#include "pipeline/item_window.h"
#include "text/text.h"
#include "web/fetch.h"
#include "web/internet.h"

namespace ganvor {

// Whether an item is on its way: from its dispatch until its last planned
// file ("正在下载"), and once that has been counted ("下载完成").
enum class TaskStatus { idle, downloading, finished };

// The files of one download box.
struct CategoryCount {
  int planned = 0;
  int failed = 0;

  bool operator==(const CategoryCount&) const = default;
};

struct DownloadProgress {
  int totalCount = 0;
  int remainingCount = 0;
  int failedCount = 0;  // files that could not be fetched whole or written, or the item page
  std::array<CategoryCount, kCategoryCount> byCategory{};  // indexed by Category

  CategoryCount& of(Category category) { return byCategory[static_cast<std::size_t>(category)]; }
};

// What became of a planned file: no reason when it was written.
struct Outcome {
  Text failure;
  FailureKind kind = FailureKind::none;
};

// A file of the item that was not written, or a page it is read from that
// did not come (the item page, or a description service of the detail
// box), and why.
struct FailedFile {
  Text subFolder;                    // such as "主图"; empty for a file straight in the item folder, or a page
  Text name;                         // empty for a page
  Text address;                      // empty for a file made without a fetch
  Text reason;                       // such as "HTTP 404", or the file system's error
  std::optional<Category> category;  // none for the item page
  FailureKind kind = FailureKind::other;

  bool operator==(const FailedFile&) const = default;
  // A picture can be fetched again; the page and a file made here cannot.
  bool isPicture() const { return !name.empty() && !address.empty(); }
};

// The pause before the retry of that number (from 1): the first pause,
// doubled for each retry before, and never longer than the longest; or as
// long as the server asked, when that is longer, up to its bound.
std::chrono::milliseconds retryPause(int retry, std::chrono::seconds retryAfter, const WebSettings& settings);

// The file's place in its item folder, such as "主图/2.jpg"; empty for the page.
Text failedFilePath(const FailedFile& file);

// The file and its reason for a person: "主图/2.jpg: HTTP 404", the name
// alone for a file straight in the item folder, "宝贝页面" for the item page,
// "宝贝详情页" for a description service.
Text failedFileText(const FailedFile& file);

// What the user-interface thread and every worker share for the whole run.
// Workers run detached and hold it by shared ownership, so it lives as long
// as the last of them.
class DownloadBoard : public std::enable_shared_from_this<DownloadBoard> {
 public:
  explicit DownloadBoard(std::shared_ptr<ItemWindow> window) : window_(std::move(window)) {}
  ~DownloadBoard();
  DownloadBoard(const DownloadBoard&) = delete;
  DownloadBoard& operator=(const DownloadBoard&) = delete;

  // The busy state.
  TaskStatus taskStatus();
  void setTaskStatus(TaskStatus status);

  // Starts one worker per job for the item shown in the row, whose files go
  // into the item folder. A plan without a single file ends the busy state
  // at once. The remark follows the row's last text. The pages that failed
  // while the item was analysed count as failed files of their box.
  void startDownloads(int row, Text itemFolder, std::vector<DownloadJob> jobs, Text remark = {},
                      std::vector<FailedFile> failedPages = {});

  // Starts fetching the first pictures of each job, as many as a worker
  // fetches ahead, while the item is still being analysed: the next
  // startDownloads hands each to the worker that plans its address, which
  // takes it in its turn. From the user-interface thread.
  void fetchEarly(const std::vector<DownloadJob>& jobs);

  // Ends the item shown in the row before any download, with the text in its
  // status cell and the item counted as failed: its page never arrived.
  void failItem(int row, std::string_view rowText, FailedFile page);

  // Fetches the failed pictures of the row's item again, and only those, in
  // the busy state: the row counts them down and ends with the item's counts.
  // A failed picture that a later file of the same name has since replaced
  // is not fetched again, and no longer counts as failed. False when the row
  // has no failed picture.
  bool retryFailedPictures(int row);

  // The counts of the item whose downloads started last, and of the row's item.
  DownloadProgress progress();
  DownloadProgress progressOf(int row);
  // The files of that item that were not written, in the order they failed.
  std::vector<FailedFile> failedFiles();
  // The same for the item of the row; nothing for a row without downloads.
  std::vector<FailedFile> failedFilesOf(int row);
  // The folder of the row's item; empty before its downloads start, and for
  // an item whose page gave no item.
  Text itemFolderOf(int row);

  // Every worker ends soon after: a fetch under way ends as failed, and no
  // further file is fetched or written. For the end of the program.
  void stopDownloads();

  // Returns once no worker runs any more.
  void waitForWorkers();

 private:
  struct Failure {
    FailedFile file;
    bool replaced = false;  // a later file of the same folder and name was written since
  };
  struct ItemProgress {
    int row = 0;
    Text itemFolder;
    Text remark;
    DownloadProgress counts;
    int roundCount = 0;  // the files of the last start: every planned file, or the pictures fetched again
    std::vector<Failure> failures;
    std::set<Text> preparedFolders;  // under folderLock_

    std::vector<FailedFile> failedFiles() const;
  };

  using EarlyFetches = std::vector<std::future<FetchResponse>>;  // by file, none where a file has no early fetch

  // With the progress lock held.
  std::shared_ptr<ItemProgress> itemOf(int row) const;
  void startWorkers(const std::shared_ptr<ItemProgress>& item, std::vector<DownloadJob> jobs);
  void startWorker(std::function<void()> routine);
  // The early fetches of the job's files, taken from those not yet taken.
  EarlyFetches takeEarlyFetches(const DownloadJob& job);
  // Those no worker took are let go of as each ends.
  void dropEarlyFetches();
  void runJob(ItemProgress& item, const DownloadJob& job, EarlyFetches early);
  std::error_code prepareFolder(ItemProgress& item, const DownloadJob& job);
  // Counts the file; a reason means it was not written.
  void reportProgress(ItemProgress& item, const DownloadJob& job, const PlannedFile& file, const Outcome& outcome);
  // With the progress lock held: the row's last text and its failed files, and the busy state ends.
  void finishItem(const ItemProgress& item, std::string_view rowText);
  void showFailures(const ItemProgress& item);

  std::shared_ptr<ItemWindow> window_;

  std::mutex progressLock_;  // every count, the status hand-off and the busy state word
  TaskStatus taskStatus_ = TaskStatus::idle;
  std::shared_ptr<ItemProgress> currentItem_;
  std::map<int, std::shared_ptr<ItemProgress>> items_;  // by row

  std::mutex folderLock_;  // creating the item folder and preparing sub-folders

  // The user-interface thread's: early fetches not yet handed to a worker, by
  // address.
  std::multimap<Text, std::future<FetchResponse>> earlyFetches_;

  std::atomic<bool> stopping_ = false;
  // Shared with the threads apart from the board, so that a thread counts
  // itself out only after it has let go of the board.
  std::shared_ptr<os::RunningCount> running_ = std::make_shared<os::RunningCount>();
};

}  // namespace ganvor
