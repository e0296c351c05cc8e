// Listening and connecting on loopback, for the servers of the tests.
#pragma once

#include "support/sockets.h"

namespace ganvor::testing {

// A socket listening on a free loopback port, which `port` receives.
// Throws when none can be had.
Socket listenOnLoopback(int& port, int backlog);

// A socket connected to the loopback port, or kNoSocket when none answers there.
Socket connectToLoopback(int port);

}  // namespace ganvor::testing
