// The plain HTTP(S) GET that fetches every page and every image.
#pragma once

#include <string_view>

#include "text/text.h"

namespace ganvor {

struct FetchResponse {
  Bytes body;
  int status = 0;         // 0 when no answer came
  bool complete = false;  // the body arrived whole: no transfer error, and the announced length reached
};

// GETs the address over HTTP/1.0 and returns the body of whatever status
// came, following redirects; empty bytes on any failure. Only http and https
// addresses are fetched; the fragment is never sent and the address goes on
// the wire without percent-encoding. A body cut part-way comes back as far as
// it came.
Bytes fetchBytes(std::string_view address);

// The same request, with the status and whether the body arrived whole.
FetchResponse fetchResponse(std::string_view address);

}  // namespace ganvor
