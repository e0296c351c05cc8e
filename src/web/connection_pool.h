// Pictures fetched side by side over the process's one pool of kept
// connections: a connection to a host carries one request after another
// (keep-alive), TLS sessions are resumed, and a server that offers HTTP/2
// through ALPN carries many requests at once on one connection. Pages, the
// description services and the notice page keep fetchResponse and its one
// connection per fetch.
#pragma once

#include <future>
#include <string_view>

#include "web/fetch.h"

namespace ganvor {

// At most this many connections to one host at a time, as browsers keep;
// further requests to it wait for one of them.
inline constexpr long kConnectionsPerHost = 6;

// Starts the GET of fetchResponse, over HTTP/1.1 or HTTP/2 and through the
// pool, and returns at once; the response arrives in the future. The cancel
// flag of the limits must live until then.
std::future<FetchResponse> fetchInPool(std::string_view address, const FetchLimits& limits = {});

}  // namespace ganvor
