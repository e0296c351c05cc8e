// The plain HTTP(S) GET that fetches every page and every image.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>

#include "text/text.h"
#include "web/internet.h"

namespace ganvor {

struct FetchResponse {
  Bytes body;
  int status = 0;         // 0 when no answer came
  bool complete = false;  // the body arrived whole: no transfer error, and the announced length reached
  // Why the fetch did not succeed, such as "HTTP 404", "cut after 400 of
  // 5120 bytes" or the transfer's own error; empty when it succeeded.
  Text failure;
  // Where the answer came from, after any redirect.
  Text finalAddress;
  // The failure may pass: no answer, a cut or stalled transfer, or a status
  // of 429 or 5xx. Not for an unusable address, a stop or another status.
  bool mayPass = false;

  // The server answered with success, after any redirect, and the whole body arrived.
  bool succeeded() const { return complete && status >= 200 && status <= 299; }
};

struct FetchLimits {
  std::size_t maxBodyBytes = kMaxPageBytes;  // the body is cut here and the fetch is incomplete
  // The fetch ends as failed, at once, when this turns true.
  const std::atomic<bool>* cancelled = nullptr;
};

// GETs the address over HTTP/1.0 and returns the body of whatever status
// came, following redirects; empty bytes on any failure. Only http and https
// addresses are fetched; the fragment is never sent and the address goes on
// the wire without percent-encoding. A body cut part-way comes back as far as
// it came.
Bytes fetchBytes(std::string_view address);

// The same request, with the status and whether the body arrived whole.
FetchResponse fetchResponse(std::string_view address, const FetchLimits& limits = {});

}  // namespace ganvor
