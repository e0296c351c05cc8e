#include "web/fetch.h"

#include "web/transfer.h"

namespace ganvor {

FetchResponse fetchResponse(std::string_view address, const FetchLimits& limits) {
  FetchResponse response;
  if (address.empty()) return response;
  web_detail::EasyHandle handle = web_detail::newEasyHandle();
  if (!handle) return response;
  web_detail::Transfer transfer(handle.get());
  if (!transfer.setAddress(address)) return response;
  curl_easy_setopt(handle.get(), CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  transfer.addHeader("Accept: */*");
  transfer.setBodyLimit(limits.maxBodyBytes);
  transfer.setCancelFlag(limits.cancelled);
  response.complete = transfer.perform();
  response.status = transfer.status();
  response.body = std::move(transfer.body());
  return response;
}

Bytes fetchBytes(std::string_view address) { return fetchResponse(address).body; }

}  // namespace ganvor
