// One HTTP transfer on libcurl, set up with the session's shared cache and
// settings. Private to the web folder.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"
#include "web/fetch.h"

namespace ganvor::web_detail {

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct BudgetShare;

// A new handle of the session; empty when libcurl cannot make one.
EasyHandle newEasyHandle();

// The kind of failure libcurl's result stands for.
FailureKind failureKindOf(CURLcode code);

class Transfer {
 public:
  // Works on `handle`, which must outlive the transfer; its earlier options are reset.
  explicit Transfer(CURL* handle);
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer();

  // Sets the address, cut before its fragment. False when it is not an
  // absolute http or https address; nothing may be sent then.
  bool setAddress(std::string_view address);
  void followRedirects(bool follow) { followRedirects_ = follow; }
  void setTimeouts(std::chrono::milliseconds connect, std::chrono::seconds stall);
  void addHeader(std::string_view line);
  // The request carries the caller's own Cookie header, and no cookie of
  // the seller's login beside it.
  void withoutLoginCookies() { loginCookies_.reset(); }
  // The body is cut after this many bytes, which ends the transfer with an error.
  void setBodyLimit(std::size_t bytes) { bodyLimit_ = bytes; }
  // The body is held in the budget for bodies fetched ahead.
  void holdInAheadBudget(bool held) { heldInBudget_ = held; }
  // The budget share of the body, which goes with it.
  std::shared_ptr<const void> takeBudgetShare() { return std::move(budgetShare_); }
  // The transfer ends with an error once the flag turns true.
  void setCancelFlag(const std::atomic<bool>* cancelled) { cancelled_ = cancelled; }
  bool cancelled() const { return cancelled_ != nullptr && cancelled_->load(); }
  // Whether the body was cut at its limit.
  bool bodyLimitReached() const { return bodyCut_; }
  CURL* handle() const { return handle_; }

  // Runs the transfer, following redirects unless told not to; true when it
  // ended without error.
  bool perform();

  // The same in steps, for whoever runs the handle itself: before each hop,
  // beginHop() (false, with the failure set, once the time limit has run
  // out); after it, endHop() with libcurl's result.
  enum class HopEnd { finished, failed, redirected };
  bool beginHop();
  HopEnd endHop(CURLcode result);
  // Why the last run ended with an error, in words; empty when it did not.
  const std::string& failure() const { return failure_; }
  FailureKind failureKind() const { return failureKind_; }
  // How long the last response's Retry-After asks a client to wait; zero
  // when it asks for nothing.
  std::chrono::seconds retryAfter() const;

  Bytes& body() { return body_; }
  // The header lines of the last response, without the status line and line ends.
  const std::vector<std::string>& headerLines() const { return headerLines_; }
  int status() const;
  // Where the last hop went: the address set, or where the redirects led.
  std::string address() const;
  // The scheme, host and port of that address, lower-cased, as
  // "https://img.alicdn.com:443": what one kept connection serves.
  std::string origin() const;

 private:
  bool setRequestTarget();
  void loadLoginCookies();
  void dropLoginCookiesOverPlainHttp();
  bool overHttps() const;
  bool redirect(std::string_view location);
  bool fail(std::string reason, FailureKind kind);
  HopEnd failedHop(std::string reason, FailureKind kind);
  std::string timeLimitReached() const;
  // Whether the hop failed on kept connections that the server had closed:
  // nothing came back, and no connection of its own was made.
  bool metStaleConnections(CURLcode result) const;
  std::string describe(CURLcode code) const;
  FailureKind kindOf(CURLcode code) const;

  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
  static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  bool makeRoomFor(std::size_t length);
  bool takeFromBudget(std::size_t bytes);

  CURL* handle_;
  CURLU* url_ = nullptr;
  bool followRedirects_ = true;
  curl_slist* headers_ = nullptr;
  curl_slist* connectTo_ = nullptr;
  std::shared_ptr<const std::vector<Cookie>> loginCookies_;
  std::chrono::seconds timeLimit_;
  std::chrono::steady_clock::time_point deadline_;  // set when the first hop begins
  long hop_ = 0;
  bool staleRetried_ = false;
  std::size_t bodyLimit_;
  const std::atomic<bool>* cancelled_ = nullptr;
  bool bodyCut_ = false;
  bool heldInBudget_ = false;
  bool deferred_ = false;  // no room in the budget
  std::shared_ptr<BudgetShare> budgetShare_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  std::string failure_;
  FailureKind failureKind_ = FailureKind::none;
  Bytes body_;
  std::vector<std::string> headerLines_;
};

}  // namespace ganvor::web_detail
