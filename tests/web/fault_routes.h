// The routes of a test server that answers every way a page or picture
// fetch meets: a missing page, a redirect, a large body, a cut body, a body
// without a length, a stall and a trickle; every other path answers "page
// at PATH".
#pragma once

#include <httplib.h>

#include <atomic>
#include <string>

namespace ganvor::testing {

// The body of /large and /unsized.
extern const std::string kLargeBody;

// The stall and the trickle end early once `stopping` turns true.
void addFaultRoutes(httplib::Server& server, const std::atomic<bool>& stopping);

}  // namespace ganvor::testing
