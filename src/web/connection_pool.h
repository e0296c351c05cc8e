// Pictures fetched side by side over the process's one pool of kept
// connections: a connection to a host carries one request after another,
// over HTTP/1.1 with keep-alive, or many at once over HTTP/2 where the server
// offers it through ALPN and libcurl multiplexes soundly; TLS sessions are
// resumed. Pages, the description services
// and the notice page keep fetchResponse and its one connection per fetch.
#pragma once

#include <future>
#include <string_view>

#include "web/fetch.h"

namespace ganvor {

// At most this many connections to one host at a time, as browsers keep;
// and as many transfers run at once, the others waiting their turn.
inline constexpr long kConnectionsPerHost = 6;

// Whether the pool carries several transfers at once on one HTTP/2
// connection on the libcurl of that version number (0xXXYYZZ), and on the
// libcurl the process runs on; otherwise each connection carries one at a time.
bool multiplexesOn(unsigned libcurlVersion);
bool poolMultiplexes();

// How many pictures of one category are best on their way at once: twice
// the connections a host gets, so that a picture slow to arrive leaves no
// connection idle while later ones wait for it; where the pool multiplexes,
// as many as one connection carries at once, as a browser has them.
int picturesAheadInPool();

// Starts the GET of fetchResponse, over HTTP/1.1 or HTTP/2 and through the
// pool, and returns at once; the response arrives in the future. The cancel
// flag of the limits must live until then.
std::future<FetchResponse> fetchInPool(std::string_view address, const FetchLimits& limits = {});

}  // namespace ganvor
