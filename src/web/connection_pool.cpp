#include "web/connection_pool.h"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "os/detached_thread.h"
#include "web/plain_get.h"

namespace ganvor {
namespace {

// With several streams at once on one HTTP/2 connection, libcurl 7.88
// (Debian 12's) now and then leaves the last of them unread although the
// server sent them whole, until they count as stalled: 6 of 12 runs of 36
// pictures at once from nghttpd, and the curl tool as well. libcurl 8.14.1
// (Debian 13's, and in Debian 12's backports), whose HTTP/2 layer was
// written anew since, keeps every stream of the same test, run after run.
// An older libcurl puts one request at a time on each connection.
constexpr unsigned kFirstMultiplexingLibcurl = 0x080e01;

// Idle connections kept for later requests: the six of each of the few
// picture hosts an item draws on.
constexpr long kKeptConnections = 4 * kConnectionsPerHost;

// Transfers of one origin that run at once: one on each connection it gets;
// or, once it answers over HTTP/2 on a libcurl that multiplexes, as many as
// a server commonly lets one connection carry (libcurl's own default).
// The others wait their turn in the pool, not in libcurl, whose queue counts
// the time waited against each transfer's time limits.
constexpr int kStreamsPerConnection = 100;
constexpr int kCancelCheckMs = 100;
constexpr int kIdleWaitMs = 60 * 1000;

struct PooledFetch {
  web_detail::EasyHandle handle;
  std::string origin;                              // of the hop that waits or runs
  std::unique_ptr<web_detail::Transfer> transfer;  // on the handle, so it goes first
  std::promise<FetchResponse> response;
};

// One libcurl multi handle, run by a thread of its own, holds every pooled
// transfer and the connections they share. Other threads only hand fetches
// over. Neither the pool nor its thread ever ends: a download thread may
// still hand a fetch over while the process ends.
class ConnectionPool {
 public:
  static ConnectionPool& instance() {
    static auto* pool = new ConnectionPool();
    return *pool;
  }

  // A pool that could not be made, or whose thread could not start, fails
  // every fetch with the reason at once.
  void handOver(std::unique_ptr<PooledFetch> fetch) {
    if (!unusable_.empty()) return fail(*fetch, unusable_);
    {
      std::lock_guard lock(lock_);
      handedOver_.push_back(std::move(fetch));
    }
    curl_multi_wakeup(multi_);
  }

 private:
  ConnectionPool() : multi_(curl_multi_init()) {
    if (multi_ == nullptr) {
      unusable_ = "no connection pool to be had";
      return;
    }
    CURLMcode set = curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
    if (set == CURLM_OK) set = curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kKeptConnections);
    if (set == CURLM_OK) {
      set = curl_multi_setopt(multi_, CURLMOPT_PIPELINING, poolMultiplexes() ? CURLPIPE_MULTIPLEX : CURLPIPE_NOTHING);
    }
    if (set != CURLM_OK) {
      unusable_ = std::string("the connection pool cannot be set up: ") + curl_multi_strerror(set);
      return;
    }
    if (!os::startDetachedThread([this] { run(); })) unusable_ = "no thread to be had for the connection pool";
  }

  [[noreturn]] void run() {
    for (;;) {
      takeHandedOver();
      startWaiting();
      int running = 0;
      check(curl_multi_perform(multi_, &running));
      learnMultiplexedOrigins();
      answerFinished();
      endCancelled();
      startWaiting();
      // Wakes for the transfers' sockets, libcurl's own timers and handOver,
      // and often enough to see a cancel flag turn.
      check(curl_multi_poll(multi_, nullptr, 0, running_.empty() ? kIdleWaitMs : kCancelCheckMs, nullptr));
    }
  }

  // A multi handle that fails ends every fetch it holds with the reason,
  // rather than leaving them unanswered; after a pause, so that a failure
  // that stays never spins the thread.
  void check(CURLMcode code) {
    if (code == CURLM_OK) return;
    std::string reason = std::string("the connection pool failed: ") + curl_multi_strerror(code);
    std::vector<CURL*> handles;
    for (const auto& [handle, fetch] : running_) handles.push_back(handle);
    for (CURL* handle : handles) {
      if (std::unique_ptr<PooledFetch> fetch = takeRunning(handle)) fail(*fetch, reason);
    }
    for (std::unique_ptr<PooledFetch>& fetch : waiting_) fail(*fetch, reason);
    waiting_.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(kCancelCheckMs));
  }

  static void fail(PooledFetch& fetch, const std::string& reason) {
    fetch.response.set_value(web_detail::failedFetch(reason, FailureKind::other));
  }

  void takeHandedOver() {
    std::lock_guard lock(lock_);
    for (std::unique_ptr<PooledFetch>& fetch : handedOver_) {
      fetch->origin = fetch->transfer->origin();
      waiting_.push_back(std::move(fetch));
    }
    handedOver_.clear();
  }

  // Every waiting fetch whose origin has room starts, in the order they came.
  void startWaiting() {
    std::deque<std::unique_ptr<PooledFetch>> stillWaiting;
    while (!waiting_.empty()) {
      std::unique_ptr<PooledFetch> fetch = std::move(waiting_.front());
      waiting_.pop_front();
      auto origin = origins_.find(fetch->origin);
      if (origin == origins_.end() || origin->second.running < origin->second.transfersAtOnce()) {
        startHop(std::move(fetch));
      } else {
        stillWaiting.push_back(std::move(fetch));
      }
    }
    waiting_ = std::move(stillWaiting);
  }

  void startHop(std::unique_ptr<PooledFetch> fetch) {
    if (fetch->transfer->cancelled()) return endHop(std::move(fetch), CURLE_ABORTED_BY_CALLBACK);
    if (!fetch->transfer->beginHop()) return answer(*fetch, false);
    CURL* handle = fetch->handle.get();
    if (curl_multi_add_handle(multi_, handle) != CURLM_OK) {
      return fail(*fetch, "no room in the connection pool");
    }
    ++origins_[fetch->origin].running;
    running_.emplace(handle, std::move(fetch));
  }

  // An origin whose connection speaks HTTP/2 carries its waiting transfers
  // on that connection from now on.
  void learnMultiplexedOrigins() {
    if (!poolMultiplexes()) return;
    for (const auto& [handle, fetch] : running_) {
      Origin& origin = origins_[fetch->origin];
      long version = CURL_HTTP_VERSION_NONE;
      if (!origin.multiplexed && curl_easy_getinfo(handle, CURLINFO_HTTP_VERSION, &version) == CURLE_OK) {
        origin.multiplexed = version == CURL_HTTP_VERSION_2_0;
      }
    }
  }

  void answerFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURLcode result = message->data.result;
      if (std::unique_ptr<PooledFetch> fetch = takeRunning(message->easy_handle)) endHop(std::move(fetch), result);
    }
  }

  // A transfer that waits for its turn or a connection never calls its
  // progress function, so the cancel flags are read here too.
  void endCancelled() {
    std::deque<std::unique_ptr<PooledFetch>> stillWaiting;
    std::vector<std::unique_ptr<PooledFetch>> cancelled;
    for (std::unique_ptr<PooledFetch>& fetch : waiting_) {
      if (fetch->transfer->cancelled()) {
        cancelled.push_back(std::move(fetch));
      } else {
        stillWaiting.push_back(std::move(fetch));
      }
    }
    waiting_ = std::move(stillWaiting);
    std::vector<CURL*> cancelledHandles;
    for (const auto& [handle, fetch] : running_) {
      if (fetch->transfer->cancelled()) cancelledHandles.push_back(handle);
    }
    for (CURL* handle : cancelledHandles) {
      if (std::unique_ptr<PooledFetch> fetch = takeRunning(handle)) cancelled.push_back(std::move(fetch));
    }
    for (std::unique_ptr<PooledFetch>& fetch : cancelled) endHop(std::move(fetch), CURLE_ABORTED_BY_CALLBACK);
  }

  // The running fetch of the handle, out of the multi handle; nothing for a
  // handle the pool does not run. A handle that libcurl will not give back
  // is never used again: its fetch ends with the handle left to the pool.
  std::unique_ptr<PooledFetch> takeRunning(CURL* handle) {
    auto found = running_.find(handle);
    if (found == running_.end()) return nullptr;
    std::unique_ptr<PooledFetch> fetch = std::move(found->second);
    running_.erase(found);
    auto origin = origins_.find(fetch->origin);
    if (--origin->second.running == 0 && !origin->second.multiplexed) origins_.erase(origin);
    if (curl_multi_remove_handle(multi_, handle) != CURLM_OK) {
      fail(*fetch, "the connection pool would not let the transfer go");
      abandoned_.push_back(std::move(fetch));
      return nullptr;
    }
    return fetch;
  }

  void endHop(std::unique_ptr<PooledFetch> fetch, CURLcode result) {
    switch (fetch->transfer->endHop(result)) {
      // Ahead of the others, for the room its new origin has.
      case web_detail::Transfer::HopEnd::redirected:
        fetch->origin = fetch->transfer->origin();
        waiting_.push_front(std::move(fetch));
        break;
      case web_detail::Transfer::HopEnd::finished: answer(*fetch, true); break;
      case web_detail::Transfer::HopEnd::failed: answer(*fetch, false); break;
    }
  }

  static void answer(PooledFetch& fetch, bool completed) {
    fetch.response.set_value(web_detail::responseOf(*fetch.transfer, completed));
  }

  struct Origin {
    int running = 0;
    bool multiplexed = false;
    int transfersAtOnce() const { return multiplexed ? kStreamsPerConnection : kConnectionsPerHost; }
  };

  CURLM* multi_;
  std::string unusable_;  // why the pool cannot fetch; set before its thread starts
  std::mutex lock_;
  std::vector<std::unique_ptr<PooledFetch>> handedOver_;  // under lock_
  // The pool's thread only:
  std::deque<std::unique_ptr<PooledFetch>> waiting_;
  std::map<CURL*, std::unique_ptr<PooledFetch>> running_;
  std::map<std::string, Origin> origins_;                // by scheme, host and port
  std::vector<std::unique_ptr<PooledFetch>> abandoned_;  // answered, but their handles still in libcurl's hands
};

std::future<FetchResponse> answered(FetchResponse response) {
  std::promise<FetchResponse> promise;
  promise.set_value(std::move(response));
  return promise.get_future();
}

}  // namespace

bool multiplexesOn(unsigned libcurlVersion) { return libcurlVersion >= kFirstMultiplexingLibcurl; }

bool poolMultiplexes() {
  static const bool multiplexes = [] {
    const curl_version_info_data* running = curl_version_info(CURLVERSION_NOW);
    return (running->features & CURL_VERSION_HTTP2) != 0 && multiplexesOn(running->version_num);
  }();
  return multiplexes;
}

int picturesAheadInPool() {
  return poolMultiplexes() ? kStreamsPerConnection : 2 * static_cast<int>(kConnectionsPerHost);
}

std::future<FetchResponse> fetchInPool(std::string_view address, const FetchLimits& limits) {
  auto fetch = std::make_unique<PooledFetch>();
  fetch->handle = web_detail::newEasyHandle();
  if (!fetch->handle) return answered(web_detail::failedFetch("no transfer to be had", FailureKind::other));
  fetch->transfer = std::make_unique<web_detail::Transfer>(fetch->handle.get());
  std::string unusable = web_detail::setUpPlainGet(*fetch->transfer, address, limits);
  if (!unusable.empty()) return answered(web_detail::failedFetch(unusable, FailureKind::unusableAddress));
  CURL* handle = fetch->handle.get();
  // A libcurl without HTTP/2 refuses this and speaks HTTP/1.1, which serves as well.
  (void)curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_2TLS);
  // A transfer waits for the origin's first connection to say whether it
  // multiplexes, rather than opening one of its own.
  if (poolMultiplexes()) curl_easy_setopt(handle, CURLOPT_PIPEWAIT, 1L);
  if (webSettings().freshConnections) {
    curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
  }
  std::future<FetchResponse> response = fetch->response.get_future();
  ConnectionPool::instance().handOver(std::move(fetch));
  return response;
}

}  // namespace ganvor
