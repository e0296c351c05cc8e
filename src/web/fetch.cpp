/*
 * Builds the one-at-a-time GET: setUpPlainGet prepares a Transfer, Transfer::perform runs it
 * through its redirects, and responseOf turns the finished transfer into a FetchResponse.
 * failedFetch answers setups that fail before any request. fetchResponse runs on a handle of its
 * own, pinned to HTTP/1.0.
 */
#include "web/fetch.h"

#include "web/plain_get.h"

namespace ganvor {

namespace web_detail {

std::string setUpPlainGet(Transfer& transfer, std::string_view address, const FetchLimits& limits) {
  if (address.empty()) return "no address";
  if (!transfer.setAddress(address)) return "not an http or https address";
  curl_easy_setopt(transfer.handle(), CURLOPT_USERAGENT, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  transfer.addHeader("Accept: */*");
  transfer.setBodyLimit(limits.maxBodyBytes);
  transfer.holdInAheadBudget(limits.ahead);
  transfer.setCancelFlag(limits.cancelled);
  return {};
}

FetchResponse responseOf(Transfer& transfer, bool completed) {
  FetchResponse response;
  response.complete = completed;
  response.status = transfer.status();
  response.finalAddress = transfer.address();
  response.body = std::move(transfer.body());
  // The response takes over the budget share, so the body's bytes stay counted against
  // kAheadBodyBudget until its last copy lets go.
  response.budgetShare = transfer.takeBudgetShare();
  if (!response.complete) {
    response.failure = transfer.failure();
    response.kind = transfer.failureKind();
  } else if (!response.succeeded()) {
    response.failure = "HTTP " + std::to_string(response.status);
    response.kind = FailureKind::httpStatus;
    response.retryAfter = transfer.retryAfter();
  }
  return response;
}

FetchResponse failedFetch(std::string_view reason, FailureKind kind) {
  FetchResponse response;
  response.failure = reason;
  response.kind = kind;
  return response;
}

}  // namespace web_detail

bool FetchResponse::mayPass() const {
  switch (kind) {
    case FailureKind::timeOut:
    case FailureKind::refused:
    case FailureKind::name: return true;
    case FailureKind::httpStatus:
      return status == 408 || status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
    default: return false;
  }
}

FetchResponse fetchResponse(std::string_view address, const FetchLimits& limits) {
  web_detail::EasyHandle handle = web_detail::newEasyHandle();
  // A null handle from libcurl ends the fetch before any request is set up.
  if (!handle) return web_detail::failedFetch("no transfer to be had", FailureKind::other);
  web_detail::Transfer transfer(handle.get());
  std::string unusable = web_detail::setUpPlainGet(transfer, address, limits);
  if (!unusable.empty()) return web_detail::failedFetch(unusable, FailureKind::unusableAddress);
  // Set after the Transfer constructor, which resets the handle, so this version stays in force
  // for this fetch.
  curl_easy_setopt(handle.get(), CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  return web_detail::responseOf(transfer, transfer.perform());
}

// Status and failure are dropped; only the body survives, whole, cut short or empty.
Bytes fetchBytes(std::string_view address) { return fetchResponse(address).body; }

}  // namespace ganvor
