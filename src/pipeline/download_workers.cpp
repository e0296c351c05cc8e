#include "pipeline/download_workers.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>

#include "os/detached_thread.h"
#include "os/file_system.h"
#include "text/conversion.h"
#include "text/cp936_literal.h"
#include "web/connection_pool.h"

namespace ganvor {
namespace {

using namespace literals;

Text pathIn(std::string_view folder, std::string_view name) { return joinText({folder, "\\", name}); }

Text jobFolder(const DownloadJob& job) {
  return job.subFolder.empty() ? job.itemFolder : pathIn(job.itemFolder, job.subFolder);
}

Outcome outcomeOf(std::error_code error) {
  if (!error) return {};
  return {utf8ToLocal(os::errorMessage(error)), FailureKind::write};
}

// Sleeps the pause, or less when a stop comes; false on a stop.
bool pauseUnlessStopped(std::chrono::milliseconds pause, const std::atomic<bool>& stopping) {
  constexpr std::chrono::steady_clock::duration kStep = std::chrono::milliseconds(50);
  const auto end = std::chrono::steady_clock::now() + pause;
  while (!stopping) {
    auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) break;
    std::this_thread::sleep_for(std::min(kStep, left));
  }
  return !stopping;
}

// How many pictures of a job are on their way at once.
std::size_t picturesAheadOf(const WebSettings& settings) {
  return static_cast<std::size_t>(settings.picturesAhead > 0 ? settings.picturesAhead : picturesAheadInPool());
}

// A picture through the connection pool; one fetched ahead of its turn
// holds its body in the budget of those.
std::future<FetchResponse> fetchPicture(const Text& address, const std::atomic<bool>& stopping, bool ahead) {
  return fetchInPool(address, {kMaxPictureBytes, &stopping, ahead});
}

// The pictures of a job, fetched through the connection pool several at a
// time ahead of the file being written, so that the files are still written
// and counted in the job's order: a later file of the same name replaces an
// earlier one, as when they came one at a time. A picture whose failure may
// pass is fetched again before it is written or counted.
class FetchesAhead {
 public:
  // A file with an early fetch takes that one rather than fetching.
  FetchesAhead(const std::vector<PlannedFile>& files, const std::atomic<bool>& stopping,
               std::vector<std::future<FetchResponse>> early)
      : files_(files),
        stopping_(stopping),
        settings_(webSettings()),
        ahead_(picturesAheadOf(settings_)),
        responses_(std::move(early)),
        firstStarts_(files.size()) {
    responses_.resize(files.size());
  }
  FetchesAhead(const FetchesAhead&) = delete;
  FetchesAhead& operator=(const FetchesAhead&) = delete;

  // Fetches under way read the stop flag, which must outlive them.
  ~FetchesAhead() {
    for (std::future<FetchResponse>& response : responses_) {
      if (response.valid()) response.wait();
    }
  }

  // The response for the file at the index; files are taken in order. A
  // picture fetched ahead that found no room is fetched again now, in its
  // turn.
  FetchResponse take(std::size_t index) {
    for (; started_ < files_.size() && started_ < index + ahead_; ++started_) {
      const PlannedFile& file = files_[started_];
      firstStarts_[started_] = Clock::now();
      if (!file.content && !responses_[started_].valid()) {
        responses_[started_] = fetch(file, started_ == index ? Turn::now : Turn::ahead);
      }
    }
    FetchResponse response = responses_[index].get();
    if (response.kind == FailureKind::deferred) response = fetch(files_[index], Turn::now).get();
    const Clock::time_point retriesEnd = firstStarts_[index] + settings_.retryTime;
    for (int retry = 1; response.mayPass() && retry <= settings_.pictureRetries; ++retry) {
      std::chrono::milliseconds pause = retryPause(retry, response.retryAfter, settings_);
      if (Clock::now() + pause >= retriesEnd || !pauseUnlessStopped(pause, stopping_)) break;
      response = fetch(files_[index], Turn::now).get();
    }
    return response;
  }

 private:
  // Whether the picture is the one written next, or one fetched ahead of it.
  enum class Turn { now, ahead };

  std::future<FetchResponse> fetch(const PlannedFile& file, Turn turn) {
    return fetchPicture(file.address, stopping_, turn == Turn::ahead);
  }

  const std::vector<PlannedFile>& files_;
  const std::atomic<bool>& stopping_;
  const WebSettings settings_;  // as the job started
  const std::size_t ahead_;
  using Clock = std::chrono::steady_clock;
  std::vector<std::future<FetchResponse>> responses_;
  std::vector<Clock::time_point> firstStarts_;
  std::size_t started_ = 0;
};

// Whether the file was written, and why not. An image counts as downloaded
// only when the server answered with success and the whole body arrived;
// anything else would be a broken picture file.
Outcome writePlannedFile(const DownloadJob& job, std::size_t index, FetchesAhead& fetches,
                         const std::atomic<bool>& stopping) {
  const PlannedFile& file = job.files[index];
  Text path = pathIn(jobFolder(job), file.name);
  if (file.content) return outcomeOf(os::writeFile(path, *file.content));
  FetchResponse response = fetches.take(index);
  if (!response.succeeded()) return {response.failure, response.kind};
  if (response.body.empty()) return {"empty body", FailureKind::other};
  if (stopping) return {"stopped", FailureKind::stopped};
  return outcomeOf(os::writeFile(path, response.body));
}

// The row's text once every file is counted.
Text lastText(const DownloadProgress& counts) {
  if (counts.failedCount == 0) return Text("下载完成"_cp936);
  return joinText({"下载结束：共"_cp936, numberToText(counts.totalCount), "个文件，"_cp936,
                   numberToText(counts.failedCount), "个失败"_cp936});
}

}  // namespace

std::chrono::milliseconds retryPause(int retry, std::chrono::seconds retryAfter, const WebSettings& settings) {
  std::chrono::milliseconds pause = settings.firstRetryPause;
  for (int n = 1; n < retry && pause < settings.longestRetryPause; ++n) pause *= 2;
  std::chrono::milliseconds asked = std::min(retryAfter, settings.longestRetryAfter);
  return std::max(std::min(pause, settings.longestRetryPause), asked);
}

Text failedFilePath(const FailedFile& file) {
  return file.subFolder.empty() ? file.name : joinText({file.subFolder, "/", file.name});
}

Text failedFileText(const FailedFile& file) {
  Text what = failedFilePath(file);
  if (what.empty()) what = file.category ? "宝贝详情页"_cp936 : "宝贝页面"_cp936;
  return joinText({what, ": ", file.reason});
}

TaskStatus DownloadBoard::taskStatus() {
  std::lock_guard lock(progressLock_);
  return taskStatus_;
}

void DownloadBoard::setTaskStatus(TaskStatus status) {
  std::lock_guard lock(progressLock_);
  taskStatus_ = status;
}

void DownloadBoard::startDownloads(int row, Text itemFolder, std::vector<DownloadJob> jobs, Text remark,
                                   std::vector<FailedFile> failedPages) {
  auto item = std::make_shared<ItemProgress>();
  item->row = row;
  item->itemFolder = std::move(itemFolder);
  item->remark = std::move(remark);
  DownloadProgress& counts = item->counts;
  counts.remainingCount = plannedDownloadCount(jobs);
  for (const DownloadJob& job : jobs) counts.of(job.category).planned += static_cast<int>(job.files.size());
  for (FailedFile& page : failedPages) {
    ++counts.of(*page.category).planned;
    ++counts.of(*page.category).failed;
    item->failures.push_back({std::move(page)});
  }
  counts.failedCount = static_cast<int>(failedPages.size());
  counts.totalCount = counts.remainingCount + counts.failedCount;
  item->roundCount = counts.remainingCount;
  {
    std::lock_guard lock(progressLock_);
    currentItem_ = item;
    items_[row] = item;
    // No file will ever count down to zero, so the item ends here.
    if (counts.remainingCount == 0)
      finishItem(*item, counts.failedCount > 0 ? lastText(counts) : Text("没有可下载的文件"_cp936));
  }
  startWorkers(item, std::move(jobs));
  dropEarlyFetches();
}

void DownloadBoard::fetchEarly(const std::vector<DownloadJob>& jobs) {
  dropEarlyFetches();
  const std::size_t ahead = picturesAheadOf(webSettings());
  for (const DownloadJob& job : jobs) {
    for (std::size_t index = 0; index < job.files.size() && index < ahead; ++index) {
      const PlannedFile& file = job.files[index];
      if (!file.content) earlyFetches_.emplace(file.address, fetchPicture(file.address, stopping_, true));
    }
  }
}

DownloadBoard::EarlyFetches DownloadBoard::takeEarlyFetches(const DownloadJob& job) {
  EarlyFetches early(job.files.size());
  for (std::size_t index = 0; index < job.files.size(); ++index) {
    auto found = earlyFetches_.find(job.files[index].address);
    if (job.files[index].content || found == earlyFetches_.end()) continue;
    early[index] = std::move(found->second);
    earlyFetches_.erase(found);
  }
  return early;
}

// A fetch reads the stop flag until it ends, so a worker of their own, which
// holds the board, waits for those no worker took; each gives back its body
// and its share of the budget for bodies fetched ahead as it ends.
void DownloadBoard::dropEarlyFetches() {
  if (earlyFetches_.empty()) return;
  auto untaken = std::make_shared<EarlyFetches>();
  for (auto& [address, fetch] : earlyFetches_) untaken->push_back(std::move(fetch));
  earlyFetches_.clear();
  startWorker([untaken] {
    for (std::future<FetchResponse>& fetch : *untaken) fetch.get();
  });
}

DownloadBoard::~DownloadBoard() {
  stopping_ = true;
  for (auto& [address, fetch] : earlyFetches_) fetch.wait();
}

void DownloadBoard::failItem(int row, std::string_view rowText, FailedFile page) {
  auto item = std::make_shared<ItemProgress>();
  item->row = row;
  item->counts.failedCount = 1;
  item->failures.push_back({std::move(page)});
  std::lock_guard lock(progressLock_);
  currentItem_ = item;
  items_[row] = item;
  finishItem(*item, rowText);
}

// The pictures go back into jobs of their own folder and box, in the order
// they failed, which is each folder's order.
bool DownloadBoard::retryFailedPictures(int row) {
  std::vector<DownloadJob> jobs;
  std::shared_ptr<ItemProgress> item;
  {
    std::lock_guard lock(progressLock_);
    item = itemOf(row);
    if (!item || std::ranges::none_of(item->failures, [](const Failure& f) { return f.file.isPicture(); })) {
      return false;
    }
    std::vector<Failure> staying;
    for (Failure& failure : item->failures) {
      const FailedFile& file = failure.file;
      if (!file.isPicture()) {
        staying.push_back(std::move(failure));
        continue;
      }
      --item->counts.failedCount;
      --item->counts.of(*file.category).failed;
      if (failure.replaced) continue;
      auto job = std::ranges::find_if(jobs, [&file](const DownloadJob& j) {
        return j.subFolder == file.subFolder && j.category == *file.category;
      });
      if (job == jobs.end()) job = jobs.insert(jobs.end(), {item->itemFolder, file.subFolder, {}, *file.category});
      job->files.push_back({file.name, file.address, std::nullopt});
    }
    item->failures = std::move(staying);
    item->roundCount = item->counts.remainingCount = plannedDownloadCount(jobs);
    currentItem_ = item;
    taskStatus_ = TaskStatus::downloading;
    showFailures(*item);
    if (item->roundCount == 0) {
      finishItem(*item, lastText(item->counts));
    } else {
      window_->setRowStatus(row, progressText(item->roundCount, item->roundCount));
    }
  }
  startWorkers(item, std::move(jobs));
  return true;
}

DownloadProgress DownloadBoard::progress() {
  std::lock_guard lock(progressLock_);
  return currentItem_ ? currentItem_->counts : DownloadProgress{};
}

DownloadProgress DownloadBoard::progressOf(int row) {
  std::lock_guard lock(progressLock_);
  std::shared_ptr<ItemProgress> item = itemOf(row);
  return item ? item->counts : DownloadProgress{};
}

std::vector<FailedFile> DownloadBoard::failedFiles() {
  std::lock_guard lock(progressLock_);
  return currentItem_ ? currentItem_->failedFiles() : std::vector<FailedFile>{};
}

std::vector<FailedFile> DownloadBoard::failedFilesOf(int row) {
  std::lock_guard lock(progressLock_);
  std::shared_ptr<ItemProgress> item = itemOf(row);
  return item ? item->failedFiles() : std::vector<FailedFile>{};
}

Text DownloadBoard::itemFolderOf(int row) {
  std::lock_guard lock(progressLock_);
  std::shared_ptr<ItemProgress> item = itemOf(row);
  return item ? item->itemFolder : Text();
}

void DownloadBoard::stopDownloads() { stopping_ = true; }

void DownloadBoard::waitForWorkers() { running_->waitUntilNone(); }

std::vector<FailedFile> DownloadBoard::ItemProgress::failedFiles() const {
  std::vector<FailedFile> files;
  for (const Failure& failure : failures) files.push_back(failure.file);
  return files;
}

std::shared_ptr<DownloadBoard::ItemProgress> DownloadBoard::itemOf(int row) const {
  auto found = items_.find(row);
  return found == items_.end() ? nullptr : found->second;
}

void DownloadBoard::startWorkers(const std::shared_ptr<ItemProgress>& item, std::vector<DownloadJob> jobs) {
  for (DownloadJob& job : jobs) {
    auto early = std::make_shared<EarlyFetches>(takeEarlyFetches(job));
    startWorker([this, item, job = std::move(job), early] { runJob(*item, job, std::move(*early)); });
  }
}

// The thread is detached and never joined. It owns the board as long as it
// runs, so the board outlives it whoever else lets go of it. It lets go of
// the board, its job and the window before it counts itself out, so that
// whoever waits for the workers finds nothing of theirs still held.
void DownloadBoard::startWorker(std::function<void()> routine) {
  running_->started();
  auto worker = [board = shared_from_this(), running = running_, routine = std::move(routine)]() mutable {
    routine();
    routine = nullptr;
    board.reset();
    running->ended();
  };
  if (!os::startDetachedThread(worker)) {
    worker();  // no thread to be had: the files still have to be counted, or the busy state never ends
  }
}

// A folder that cannot be made fails every file of the job without a fetch.
void DownloadBoard::runJob(ItemProgress& item, const DownloadJob& job, EarlyFetches early) {
  std::error_code folderError = prepareFolder(item, job);
  FetchesAhead fetches(job.files, stopping_, std::move(early));
  for (std::size_t index = 0; index < job.files.size(); ++index) {
    if (stopping_) return;
    Outcome outcome = folderError ? outcomeOf(folderError) : writePlannedFile(job, index, fetches, stopping_);
    reportProgress(item, job, job.files[index], outcome);
  }
}

// A sub-folder may be shared by several workers of an item, as when a
// platform's description and custom area both fill the detail folder:
// whichever comes first empties it, the others find it prepared and delete
// nothing.
std::error_code DownloadBoard::prepareFolder(ItemProgress& item, const DownloadJob& job) {
  std::lock_guard lock(folderLock_);
  if (std::error_code error = os::createRealFolder(job.itemFolder)) return error;
  Text folder = jobFolder(job);
  if (job.subFolder.empty() || !item.preparedFolders.insert(job.subFolder).second) return os::createFolder(folder);
  if (std::error_code error = os::deleteFolderTree(folder)) return error;
  return os::createFolder(folder);
}

// A file written makes the failures of earlier files of its folder and name
// moot: fetching those again would overwrite it.
void DownloadBoard::reportProgress(ItemProgress& item, const DownloadJob& job, const PlannedFile& file,
                                   const Outcome& outcome) {
  std::lock_guard lock(progressLock_);
  DownloadProgress& counts = item.counts;
  if (outcome.failure.empty()) {
    for (Failure& earlier : item.failures) {
      earlier.replaced =
          earlier.replaced || (earlier.file.subFolder == job.subFolder && earlier.file.name == file.name);
    }
  } else {
    ++counts.failedCount;
    ++counts.of(job.category).failed;
    item.failures.push_back({{job.subFolder, file.name, file.address, outcome.failure, job.category, outcome.kind}});
  }
  int remaining = --counts.remainingCount;
  if (remaining > 0) {
    window_->setRowStatus(item.row, progressText(remaining, item.roundCount));
  } else {
    finishItem(item, lastText(counts));
  }
}

// With the progress lock held.
void DownloadBoard::finishItem(const ItemProgress& item, std::string_view rowText) {
  showFailures(item);
  window_->setRowStatus(item.row, joinText({rowText, item.remark}));
  taskStatus_ = TaskStatus::finished;
}

void DownloadBoard::showFailures(const ItemProgress& item) {
  std::vector<Text> lines;
  for (const Failure& failure : item.failures) lines.push_back(failedFileText(failure.file));
  window_->setRowFailures(item.row, std::move(lines));
}

}  // namespace ganvor
