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
  transfer.setCancelFlag(limits.cancelled);
  return {};
}

FetchResponse responseOf(Transfer& transfer, bool completed) {
  FetchResponse response;
  response.complete = completed;
  response.status = transfer.status();
  response.finalAddress = transfer.address();
  response.body = std::move(transfer.body());
  if (!response.complete) {
    response.failure = transfer.failure();
    response.mayPass = !transfer.cancelled() && !transfer.bodyLimitReached();
  } else if (!response.succeeded()) {
    response.failure = "HTTP " + std::to_string(response.status);
    response.mayPass = response.status == 429 || response.status >= 500;
  }
  return response;
}

FetchResponse failedFetch(std::string_view reason) {
  FetchResponse response;
  response.failure = reason;
  return response;
}

}  // namespace web_detail

FetchResponse fetchResponse(std::string_view address, const FetchLimits& limits) {
  web_detail::EasyHandle handle = web_detail::newEasyHandle();
  if (!handle) return web_detail::failedFetch("no transfer to be had");
  web_detail::Transfer transfer(handle.get());
  std::string unusable = web_detail::setUpPlainGet(transfer, address, limits);
  if (!unusable.empty()) return web_detail::failedFetch(unusable);
  curl_easy_setopt(handle.get(), CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  return web_detail::responseOf(transfer, transfer.perform());
}

Bytes fetchBytes(std::string_view address) { return fetchResponse(address).body; }

}  // namespace ganvor
