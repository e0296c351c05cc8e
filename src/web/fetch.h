// The plain HTTP(S) GET that fetches every page and every image.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string_view>

#include "text/text.h"
#include "web/internet.h"

namespace ganvor {

// What kind of failure a fetch met, beside its reason in words.
enum class FailureKind {
  none,
  timeOut,          // no answer within a time limit, or the transfer stalled
  refused,          // the connection was refused, or reset before the answer was whole
  name,             // the host's name did not resolve
  certificate,      // the server's certificate could not be verified
  httpStatus,       // the answer's status was not success
  cut,              // the body ended short of its announced length
  tooLarge,         // the body was over its size limit
  stopped,          // the program stopped the fetch
  unusableAddress,  // not an http or https address, or redirected to one
  write,            // the file could not be written (a failure of the pipeline's)
  deferred,         // fetched ahead, the body found no room in the budget: to be fetched again in its turn
  other,
};

struct FetchResponse {
  Bytes body;
  int status = 0;         // 0 when no answer came
  bool complete = false;  // the body arrived whole: no transfer error, and the announced length reached
  // Why the fetch did not succeed, such as "HTTP 404", "cut after 400 of
  // 5120 bytes" or the transfer's own error; empty when it succeeded.
  Text failure;
  // Where the answer came from, after any redirect.
  Text finalAddress;
  FailureKind kind = FailureKind::none;
  // How long the server asked a client to wait before it asks again
  // (Retry-After); zero when it said nothing.
  std::chrono::seconds retryAfter{0};
  // For a body fetched ahead: its share of the budget, given back when the
  // last copy of the response lets go of it.
  std::shared_ptr<const void> budgetShare{};

  // The server answered with success, after any redirect, and the whole body arrived.
  bool succeeded() const { return complete && status >= 200 && status <= 299; }
  // The failure may pass, as curl's retry rule has it: a time-out, a refused
  // or reset connection (a broken-off TLS handshake or a reset HTTP/2 stream
  // among them), a name that did not resolve, or a status of 408,
  // 429, 500, 502, 503 or 504. Never a certificate, an unusable address, a
  // body over its limit or another status.
  bool mayPass() const;
};

struct FetchLimits {
  std::size_t maxBodyBytes = kMaxPageBytes;  // the body is cut here and the fetch is incomplete
  // The fetch ends as failed, at once, when this turns true.
  const std::atomic<bool>* cancelled = nullptr;
  // The body is held in the process's budget for bodies fetched ahead, and
  // the fetch ends as deferred when it finds no room there.
  bool ahead = false;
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
