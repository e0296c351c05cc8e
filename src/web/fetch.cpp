#include "web/fetch.h"

#include "web/transfer.h"

namespace ganvor {

namespace {

FetchResponse failed(std::string_view reason) {
  FetchResponse response;
  response.failure = reason;
  return response;
}

}  // namespace

FetchResponse fetchResponse(std::string_view address, const FetchLimits& limits) {
  if (address.empty()) return failed("no address");
  web_detail::EasyHandle handle = web_detail::newEasyHandle();
  if (!handle) return failed("no transfer to be had");
  web_detail::Transfer transfer(handle.get());
  if (!transfer.setAddress(address)) return failed("not an http or https address");
  curl_easy_setopt(handle.get(), CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  transfer.addHeader("Accept: */*");
  transfer.setBodyLimit(limits.maxBodyBytes);
  transfer.setCancelFlag(limits.cancelled);
  FetchResponse response;
  response.complete = transfer.perform();
  response.status = transfer.status();
  response.body = std::move(transfer.body());
  if (!response.complete) {
    response.failure = transfer.failure();
  } else if (!response.succeeded()) {
    response.failure = "HTTP " + std::to_string(response.status);
  }
  return response;
}

Bytes fetchBytes(std::string_view address) { return fetchResponse(address).body; }

}  // namespace ganvor
