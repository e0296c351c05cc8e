// Listening and connecting on loopback, for the servers of the tests.
#pragma once

namespace ganvor::testing {

// A socket listening on a free loopback port, which `port` receives.
// Throws when none can be had.
int listenOnLoopback(int& port, int backlog);

// A socket connected to the loopback port, or -1 when none answers there.
int connectToLoopback(int port);

}  // namespace ganvor::testing
