// The process-wide internet session under every request: one shared cache
// of DNS answers and TLS sessions, and the settings every request applies.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "web/cookie.h"

namespace ganvor {

// A body larger than this is cut there. The text positions of the system are
// 32-bit, and no page of a shop comes near it.
inline constexpr std::size_t kMaxPageBytes = std::size_t{256} << 20;

// The same for a picture. Product pictures on the platforms stay far below it
// (they take uploads of a few megabytes at most), and a hostile server cannot
// make a picture cost more memory than this, however large it says it is.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{32} << 20;

// What the bodies of pictures fetched ahead of the one being written may
// hold at once, together, whatever their categories: about fifty of the
// platforms' pictures, which come at a few hundred kilobytes. A picture that
// finds no room is fetched again when its turn comes, alone. Without it,
// three categories of twelve pictures ahead could hold more than a
// gigabyte.
inline constexpr std::size_t kAheadBodyBudget = std::size_t{16} << 20;

// What the bodies fetched ahead hold of that budget now.
std::size_t aheadBodyBytesHeld();

struct WebSettings {
  // How long connecting (name lookup included) may take.
  std::chrono::milliseconds connectTimeout{std::chrono::seconds(20)};
  // A transfer that moves less than one byte per second for this long has
  // stalled and is ended, so that a silent server never holds a caller.
  std::chrono::seconds stallTimeout{30};
  // No transfer, redirects included, takes longer than this, however slowly
  // it trickles on: a server sending a byte a second would otherwise hold an
  // item at its last percentage forever. Five minutes carry the largest
  // picture we accept (32 MiB) at about 110 KB/s, and a real product
  // picture of at most 3 MB on a line of 80 kbit/s.
  std::chrono::seconds transferTimeLimit{300};

  // How many pictures of one category are fetched at once, ahead of the one
  // being written; 0 for as many as suit the connection pool
  // (picturesAheadInPool).
  int picturesAhead = 0;
  // Every pooled fetch on a new connection, closed after it; with one
  // picture ahead, each category fetches as over a connection of its own
  // per picture. The benchmarks' measure of the pool.
  bool freshConnections = false;
  // A picture whose fetch failed for a reason that may pass is fetched
  // again this many times, after a pause that doubles each time from the
  // first one and never exceeds the last, or after as long as the server
  // asks with Retry-After, up to its own bound. A picture is fetched again
  // only while less than the retry time has passed since its first fetch
  // started, as curl's --retry-max-time has it: one that waited the whole
  // time limit for an answer holds its category no longer.
  int pictureRetries = 2;
  std::chrono::milliseconds firstRetryPause{500};
  std::chrono::milliseconds longestRetryPause{4000};
  std::chrono::seconds longestRetryAfter{30};
  std::chrono::seconds retryTime{60};

  // The seller's browser login, when one was chosen: libcurl's cookie engine
  // sends each cookie by its domain, path, secure and expiry rules, to pages,
  // services and pictures alike, over https only. Only the platforms' own
  // cookies are here.
  std::shared_ptr<const std::vector<Cookie>> loginCookies;

  // Tests, the demo and the benchmarks only: "HOST:PORT:HOST2:PORT2" entries
  // that connect a real host name to another address, and the certificate
  // authority file that verifies those servers. Production sets neither.
  std::vector<std::string> connectTo;
  std::string certificateAuthorityFile;
};

// Replaces the settings; requests that start afterwards use them.
void configureWeb(WebSettings settings);

WebSettings webSettings();

// Whether the seller's login goes with a request for the address: it is an
// https address, and the login has a cookie for its host.
bool loginCookiesGoTo(std::string_view address);

// The address's host as libcurl reads it, lower-cased; empty when libcurl
// reads no host in it.
std::string addressHost(std::string_view address);

}  // namespace ganvor
