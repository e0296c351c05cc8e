// A relay on loopback that makes the path to a server behave like a real
// line: every byte arrives half a round trip after it was sent, in each
// direction, a new connection first pays the round trip of its TCP
// handshake, and each direction of a connection may be held to a rate.
// The TLS handshake then pays its own round trips by itself.
#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "support/sockets.h"

namespace ganvor::testing {

struct NetworkConditions {
  std::chrono::milliseconds roundTrip{0};
  std::size_t bytesPerSecond = 0;  // per connection and direction; 0: no limit
  // The first this many connections are reset once the client's first bytes
  // (a TLS handshake's first message) arrive, as by a peer that broke off.
  int resetConnections = 0;

  bool any() const { return roundTrip.count() > 0 || bytesPerSecond > 0 || resetConnections > 0; }
};

class DelayingRelay {
 public:
  // Listens on a loopback port of its own and relays each connection to the target port.
  DelayingRelay(int targetPort, NetworkConditions conditions);
  // Stops accepting, breaks every connection still open and waits for its threads.
  ~DelayingRelay();
  DelayingRelay(const DelayingRelay&) = delete;
  DelayingRelay& operator=(const DelayingRelay&) = delete;

  int port() const { return port_; }

 private:
  struct Connection;
  void acceptConnections();
  void relay(const std::shared_ptr<Connection>& connection);
  void reapEndedConnections();

  int targetPort_;
  NetworkConditions conditions_;
  int port_ = 0;  // before the listener, which sets it
  Socket listener_ = kNoSocket;
  int accepted_ = 0;  // by the acceptor alone
  std::mutex lock_;
  bool stopping_ = false;
  std::list<std::shared_ptr<Connection>> connections_;
  std::thread acceptor_;
};

}  // namespace ganvor::testing
