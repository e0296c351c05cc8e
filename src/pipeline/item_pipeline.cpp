/*
 * Takes a link or a saved page through its refusals, fetches and judges the item page, lets the
 * platform's analyser fill the one ItemTask, then claims the item folder and hands the planned
 * jobs to the DownloadBoard. dispatch prepares a conclusion_ (either startDownloads or a failure
 * of the row) and runs it at once, or leaves it for concludeAnalysisAhead when analysing ahead.
 * rows_ records each task-list row with its verdict, and the row actions read it back by row
 * number.
 */
#include "pipeline/item_pipeline.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "os/file_system.h"
#include "os/known_folders.h"
#include "pipeline/item_folder.h"
#include "pipeline/link_recognition.h"
#include "pipeline/responsive.h"
#include "pipeline/saved_page.h"
#include "text/conversion.h"
#include "text/cp936_literal.h"
#include "text/extraction.h"
#include "text/references.h"

namespace ganvor {

using namespace literals;

// The desktop with the system's own separator after it, as the directory box shows it.
Text defaultDownloadDirectory() {
  // Joining an empty part gives the path a trailing separator, so the folder name is appended
  // right after it.
  std::string desktop = os::utf8Of(os::utf8Path(os::desktopFolder()) / "");
  return joinText({utf8ToLocal(desktop), "电商宝贝图"_cp936});
}

ItemPipeline::ItemPipeline(std::shared_ptr<ItemWindow> window, PlatformTable platforms, PageFetch fetchPage)
    : window_(std::move(window)),
      platforms_(std::move(platforms)),
      fetchPage_(fetchPage ? std::move(fetchPage) : [](const Text& address) { return fetchResponse(address); }),
      board_(std::make_shared<DownloadBoard>(window_)) {}

ItemPipeline::~ItemPipeline() {
  // Stopping first makes running fetches end as failed, so the wait that follows does not sit
  // through whole downloads.
  board_->stopDownloads();
  board_->waitForWorkers();
}

void ItemPipeline::recognizeLink() { dispatch(window_->itemLink(), std::nullopt, When::now); }

void ItemPipeline::openSavedPage(const Bytes& page) {
  Text link = window_->itemLink();
  if (link.empty()) link = itemLinkInPage(platforms_, page);
  if (link.empty()) {
    window_->showMessage("网页中没有找到宝贝链接，请把宝贝链接粘贴到链接框后再打开网页"_cp936);
    return;
  }
  dispatch(link, page, When::now);
}

void ItemPipeline::dispatch(const Text& link, const std::optional<Bytes>& savedPage, When conclude) {
  if (!window_->tickedCategories().any()) {
    window_->showMessage("您未选择下载类型图片!"_cp936);
    return;
  }
  // Only an analysis concluded now is refused while busy; analysing ahead goes on during the
  // current item's downloads.
  if (conclude == When::now && refusedWhileBusy()) return;
  ItemLink item = recognizeItemLink(platforms_, link);
  if (item.address.empty()) {
    window_->showMessage("解析链接失败，请检查链接是否正确"_cp936);
    // An unrecognized link is cleared from the box, while a listed one stays in it.
    window_->clearItemLink();
    return;
  }
  if (isListed(item.itemId)) {
    window_->showMessage("已经存在列表中！"_cp936);
    return;
  }
  window_->clearItemLink();
  dispatchedPlatform_ = platformOf(platforms_, link);
  dispatchedAddress_ = item.address;
  // Reset so that startDownloads adds a row when the analyser added none.
  currentRow_ = -1;
  // The busy state begins before the page is fetched; for an analysis ahead, concludeAnalysisAhead
  // sets it instead.
  if (conclude == When::now) board_->setTaskStatus(TaskStatus::downloading);
  task_.itemId = item.itemId;
  task_.clearAllButItemId();
  failedDescriptions_.clear();
  picturesStarted_ = false;
  if (std::optional<Text> page = itemPage(item.address, savedPage)) {
    // The page's data blocks exist only while the analyser runs.
    pageData_ = PageData(*page);
    dispatchedPlatform_->analyse(*this, item.address, *page);
    pageData_ = PageData();
    // Moving the preview out leaves preview_ empty; it is still valid only if keepAnswering has
    // not already shown it.
    if (std::future<FetchResponse> preview = std::move(preview_); preview.valid()) {
      window_->showPreview(awaitResponsively(*this, preview).body);
    }
    conclusion_ = [this] { startDownloads(); };
  }
  // Both outcomes of itemPage leave a conclusion (the downloads, or endWithoutItem's failure), and
  // exchanging it empties conclusion_ before it runs.
  if (conclude == When::now) std::exchange(conclusion_, nullptr)();
}

void ItemPipeline::concludeAnalysisAhead() {
  if (!conclusion_) return;
  board_->setTaskStatus(TaskStatus::downloading);
  std::exchange(conclusion_, nullptr)();
}

void ItemPipeline::startPicturesEarly() {
  // The exchange gives the earlier value, so each call after the first for an item returns here.
  if (std::exchange(picturesStarted_, true)) return;
  Categories early = window_->tickedCategories();
  // Detail pictures are left out because they come from the description services, which are read
  // after these.
  early.detailImages = false;
  board_->fetchEarly(planDownloads(*dispatchedPlatform_, early, task_));
}

void ItemPipeline::keepAnswering() {
  window_->processPendingEvents();
  // A zero wait only polls, and get() leaves preview_ invalid, so the preview is shown once.
  if (preview_.valid() && preview_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    window_->showPreview(preview_.get().body);
  }
}

// A page that arrived with an error status can still show where it came
// from; one that names no sign is gone when the server says so. Saved pages
// and fetched ones alike may come in either charset: the platforms serve
// today's pages in UTF-8.
std::optional<Text> ItemPipeline::itemPage(const Text& itemAddress, const std::optional<Bytes>& savedPage) {
  const Platform& platform = *dispatchedPlatform_;
  FetchResponse response;
  if (savedPage) {
    response.body = *savedPage;
    response.finalAddress = itemAddress;
  } else {
    response = fetchResponsively(*this, [this, &itemAddress] { return fetchPage_(itemAddress); });
  }
  response.body = inPageCharset(response.body, platform.pageCharset);
  // A failed fetch is judged as an empty page; a saved page is always read.
  Text page = response.succeeded() || savedPage ? platform.readPage(response.body) : Text();
  PageVerdict verdict =
      judgeItemPage(platform.signs, response.finalAddress, page, !savedPage && loginCookiesGoTo(itemAddress));
  if (verdict == PageVerdict::item && !savedPage && !response.succeeded()) {
    // A page judged to be the item but fetched with an error status counts as gone on 404 or 410;
    // any other error status counts as not fetched.
    bool gone = response.status == 404 || response.status == 410;
    verdict = gone ? PageVerdict::gone : PageVerdict::notFetched;
  }
  if (verdict == PageVerdict::item) return page;
  // The fetch's own failure text is preferred over the verdict's general reason.
  Text reason = response.failure.empty() ? verdictReason(verdict) : response.failure;
  Text cameFrom = response.finalAddress.empty() ? itemAddress : response.finalAddress;
  endWithoutItem(itemAddress, verdict, {Text(), Text(), cameFrom, reason, std::nullopt, response.kind});
  return std::nullopt;
}

void ItemPipeline::addTaskRow() {
  task_.shopName = textAsRead(task_.shopName);
  task_.title = textAsRead(task_.title);
  // The row is added with the texts already converted, so the record and the row show them the
  // same way.
  currentRow_ = window_->addTaskRow({task_.shopName, task_.title, dispatchedAddress_, Text("正在分析"_cp936)});
  // verdictOf and itemIdOf index rows_ by row number, so each row added here gets exactly one
  // entry.
  rows_.push_back({task_.itemId, dispatchedAddress_, PageVerdict::item});
}

void ItemPipeline::endWithoutItem(const Text& itemAddress, PageVerdict verdict, FailedFile page) {
  currentRow_ = window_->addTaskRow({Text(), Text(), itemAddress, Text("正在分析"_cp936)});
  rows_.push_back({task_.itemId, itemAddress, verdict});
  // The row is captured by value, so a later dispatch that changes currentRow_ does not redirect
  // this failure.
  conclusion_ = [this, row = currentRow_, verdict, page = std::move(page)] {
    board_->failItem(row, verdictRowText(verdict), page);
  };
}

void ItemPipeline::descriptionFailed(const Text& address, const FetchResponse& response) {
  // Empty folder and name make this a page, not a picture, so isPicture is false and a retry skips
  // it.
  failedDescriptions_.push_back({Text(), Text(), address, response.failure, Category::detailImages, response.kind});
}

// Each text is read as a person reads it once, whichever step reaches it.
void ItemPipeline::startDownloads() {
  if (currentRow_ == -1) addTaskRow();
  task_.sellingPoints = textAsRead(task_.sellingPoints);
  for (TextList* texts : {&task_.attributeLines, &task_.attributeNames}) {
    TextList read;
    for (const Text& text : *texts) read.append(textAsRead(text));
    *texts = read;
  }
  Categories ticked = window_->tickedCategories();
  // The mark names the platform and the item, so the same identifier on another platform gets a
  // folder of its own.
  task_.itemFolder =
      claimItemFolder(window_->downloadDirectory(), task_, itemMark(dispatchedPlatform_->name, task_.itemId));
  std::vector<DownloadJob> jobs = planDownloads(*dispatchedPlatform_, ticked, task_);
  // A failed description service says itself why the detail pictures are missing.
  Categories missedOnThePage = ticked;
  // With detail ticked and one description failed, the remark does not name detail pictures as
  // missing; that failure is passed as a failed page instead.
  missedOnThePage.detailImages = ticked.detailImages && failedDescriptions_.empty();
  board_->startDownloads(currentRow_, task_.itemFolder, std::move(jobs),
                         missingFieldsRemark(*dispatchedPlatform_, missedOnThePage, task_),
                         ticked.detailImages ? failedDescriptions_ : std::vector<FailedFile>{});
}

bool ItemPipeline::hasFailedPictures(int row) const {
  return std::ranges::any_of(failedFilesOf(row), &FailedFile::isPicture);
}

void ItemPipeline::retryFailedPictures(int row) {
  if (!refusedWhileBusy()) board_->retryFailedPictures(row);
}

bool ItemPipeline::pageWantedLogin(int row) const {
  PageVerdict verdict = verdictOf(row);
  return verdict == PageVerdict::login || verdict == PageVerdict::loginExpired || verdict == PageVerdict::verification;
}

PageVerdict ItemPipeline::verdictOf(int row) const {
  // Any row outside the list, including -1, reads as not fetched.
  return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? rows_[static_cast<std::size_t>(row)].verdict
                                                                  : PageVerdict::notFetched;
}

Text ItemPipeline::itemIdOf(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? rows_[static_cast<std::size_t>(row)].itemId
                                                                  : Text();
}

void ItemPipeline::fetchRowAgain(int row) {
  if (row >= 0 && static_cast<std::size_t>(row) < rows_.size()) {
    // The stored address goes through every refusal again, so a listed item or a busy state still
    // refuses it.
    dispatch(rows_[static_cast<std::size_t>(row)].address, std::nullopt, When::now);
  }
}

bool ItemPipeline::refusedWhileBusy() {
  // Busy means downloading only; a finished or idle state lets the action through.
  if (taskStatus() != TaskStatus::downloading) return false;
  window_->showMessage("已有任务正在下载，请等待下载完成！"_cp936);
  return true;
}

// The same identifier, not one that merely holds it: item 12 is new while
// item 123 is listed.
bool ItemPipeline::isListed(const Text& itemId) const {
  return std::ranges::any_of(
      rows_, [&itemId](const ListedRow& row) { return row.verdict == PageVerdict::item && row.itemId == itemId; });
}

}  // namespace ganvor
