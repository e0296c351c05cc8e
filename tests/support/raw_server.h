// A loopback server that records each request head byte for byte and answers
// with one canned reply, for what no HTTP server library would accept (a
// request line holding a space, for one).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/sockets.h"

namespace ganvor::testing {

class RawServer {
 public:
  explicit RawServer(std::string reply);
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  int port() const { return port_; }
  // Each request head as it arrived, up to and including the empty line.
  std::vector<std::string> requests() const;

 private:
  void serve();

  std::string reply_;
  int port_ = 0;  // before the listener, which sets it
  Socket listener_ = kNoSocket;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex lock_;
  std::vector<std::string> requests_;
};

}  // namespace ganvor::testing
