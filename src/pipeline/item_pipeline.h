// From the click on "解析下载" to the running downloads: link recognition
// and its refusals, the one current item record, the task-list rows and the
// start of the download workers. Runs on the user-interface thread; the
// workers it starts run on threads of their own.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "pipeline/download_workers.h"
#include "pipeline/item_task.h"
#include "pipeline/item_window.h"
#include "pipeline/page_data.h"
#include "pipeline/page_verdict.h"
#include "pipeline/platform.h"
#include "text/text.h"
#include "web/fetch.h"

namespace ganvor {

class ItemPipeline;

// Where items go until the user picks another folder: "电商宝贝图" on the desktop.
Text defaultDownloadDirectory();

// How the pipeline fetches an item page; from any thread.
using PageFetch = std::function<FetchResponse(const Text& address)>;

class ItemPipeline {
 public:
  // Item pages come over the web unless the fetch is given.
  ItemPipeline(std::shared_ptr<ItemWindow> window, PlatformTable platforms, PageFetch fetchPage = nullptr);
  // Stops the downloads still running and waits for their threads, so that
  // none of them outlives the program's end.
  ~ItemPipeline();
  ItemPipeline(const ItemPipeline&) = delete;
  ItemPipeline& operator=(const ItemPipeline&) = delete;

  // The click on "解析下载": refuses with a message, or fetches the item
  // page at the canonical address and hands it to the analyser of the
  // platform.
  void recognizeLink();
  // A page the seller saved from the browser, for the item of the link box,
  // or when that is empty of the link the page names: refused as a link
  // would be, then analysed as if it had been fetched.
  void openSavedPage(const Bytes& page);
  // A page the browser handed over with its address: refused as that link
  // would be, then analysed as if it had been fetched.
  void openPageOf(const Text& address, const Bytes& page) { dispatch(address, page, When::now); }

  // For a list of links, as the command line takes them: the link in the
  // link box is refused or analysed while the current item still downloads
  // (its page, its description services and the first of its main and
  // variant pictures come meanwhile), and the busy state does not refuse it.
  // What the analysis comes to (the item's downloads, or the end of a page
  // that gave no item) waits for concludeAnalysisAhead, once the current
  // item has ended, so that one item at a time has its folder.
  void analyseAhead() { dispatch(window_->itemLink(), std::nullopt, When::later); }
  void concludeAnalysisAhead();

  // For the analysers.
  ItemTask& task() { return task_; }
  const ItemTask& task() const { return task_; }
  ItemWindow& window() { return *window_; }
  const Platform& platform() const { return *dispatchedPlatform_; }
  // The data blocks of the page being analysed.
  PageData& pageData() { return pageData_; }
  // The row of the current item, reading "正在分析", with the record's shop
  // and title as a person reads them; from here on the record holds them so.
  void addTaskRow();
  // The main and variant pictures the record names so far start on their
  // way while the analysis goes on, once per item: the description
  // services come after them.
  void startPicturesEarly();
  // The preview of the item, shown once it has come, at the latest when the
  // analysis ends.
  void showPreviewWhenItComes(std::future<FetchResponse> preview) { preview_ = std::move(preview); }
  // Lets the window paint and answer clicks in the middle of a long step,
  // and shows the preview if it has come.
  void keepAnswering();
  // A description service whose answer did not come whole with success,
  // and why: a failed file of the detail box, when that box is ticked.
  void descriptionFailed(const Text& address, const FetchResponse& response);

  // The row of the item dispatched last, once its analysis has added it.
  int currentRow() const { return currentRow_; }

  // The actions on a row of the task list, from the user-interface thread.
  // The item's folder; empty until its downloads start, and for a row whose
  // page gave no item.
  Text itemFolderOf(int row) const { return board_->itemFolderOf(row); }
  std::vector<FailedFile> failedFilesOf(int row) const { return board_->failedFilesOf(row); }
  DownloadProgress progressOf(int row) const { return board_->progressOf(row); }
  // What the row's page turned out to be, and the identifier of the item
  // its link named.
  PageVerdict verdictOf(int row) const;
  Text itemIdOf(int row) const;
  bool hasFailedPictures(int row) const;
  // Fetches the row's failed pictures again, and only those; refused while
  // an item downloads, as a new link is.
  void retryFailedPictures(int row);
  // Whether the row's page was a login or verification page, which the
  // seller's browser login may open.
  bool pageWantedLogin(int row) const;
  // Gives the row's item again, as if its link were given: a new row.
  void fetchRowAgain(int row);

  // Downloading from the dispatch until the item's last planned file.
  TaskStatus taskStatus() const { return board_->taskStatus(); }
  DownloadProgress progress() const { return board_->progress(); }
  // The files of that item that were not written, or its page, with the reasons.
  std::vector<FailedFile> failedFiles() const { return board_->failedFiles(); }
  void waitForWorkers() const { board_->waitForWorkers(); }
  // Every download ends soon after: a fetch under way ends as failed, and no
  // further file is fetched or written. For the program's end.
  void stopDownloads() { board_->stopDownloads(); }

 private:
  // Whether what an analysis comes to follows it at once, or waits for
  // concludeAnalysisAhead.
  enum class When { now, later };
  // The refusals of a link, then its analysis from the saved page or from
  // the one fetched now, and its downloads.
  void dispatch(const Text& link, const std::optional<Bytes>& savedPage, When conclude);
  // Once the analyser has filled the record: its row, if the analyser added
  // none, and its texts as a person reads them; then plans the files of the
  // ticked boxes, forms the item folder in the download directory (named
  // after the title, or the item's identifier when the page gave no title;
  // creating that directory when missing) and starts the workers of the
  // item's platform in box order.
  void startDownloads();
  // The page as its platform reads it, or nothing when it holds no item.
  std::optional<Text> itemPage(const Text& itemAddress, const std::optional<Bytes>& savedPage);
  // For an item whose page gave no item, and why: a row that says so and
  // what to do, then, as its conclusion, nothing written and the busy state
  // ended. The link can be given again.
  void endWithoutItem(const Text& itemAddress, PageVerdict verdict, FailedFile page);
  bool isListed(const Text& itemId) const;
  // Says so and gives true while an item downloads.
  bool refusedWhileBusy();

  std::shared_ptr<ItemWindow> window_;
  PlatformTable platforms_;
  PageFetch fetchPage_;
  const Platform* dispatchedPlatform_ = nullptr;
  Text dispatchedAddress_;
  ItemTask task_;
  PageData pageData_;                           // while an analyser runs
  std::vector<FailedFile> failedDescriptions_;  // of the item being analysed
  bool picturesStarted_ = false;                // for the item being analysed
  std::function<void()> conclusion_;            // of the analysis ahead, until it is concluded
  std::future<FetchResponse> preview_;          // not shown yet
  // Each task-list row, in row order.
  struct ListedRow {
    Text itemId;  // of the link; listed only when its page gave the item, else it may be given again
    Text address;
    PageVerdict verdict = PageVerdict::item;
  };
  std::vector<ListedRow> rows_;
  int currentRow_ = -1;
  std::shared_ptr<DownloadBoard> board_;
};

}  // namespace ganvor
