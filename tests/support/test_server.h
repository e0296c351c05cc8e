// An HTTP or HTTPS server on a random loopback port, for tests that check
// what goes on the wire. Handlers are cpp-httplib routes; every request that
// arrives is recorded before it is routed.
#pragma once

#include <httplib.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/test_authority.h"

namespace ganvor::testing {

struct RecordedRequest {
  std::string method;
  std::string target;  // as it stood on the request line
  std::string version;
  httplib::Headers headers;
  std::string body;
  int clientPort = 0;  // tells the connections apart

  std::size_t headerCount(const std::string& name) const { return headers.count(name); }
  std::string header(const std::string& name) const;
};

class TestServer {
 public:
  // A plain HTTP server, or HTTPS with the given certificate.
  TestServer();
  explicit TestServer(const ServerCertificate& certificate);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  httplib::Server& routes() { return *server_; }
  // Binds and serves; routes must be in place before.
  void start();
  int port() const { return port_; }
  // "http://127.0.0.1:PORT" or "https://...".
  std::string origin() const;
  std::vector<RecordedRequest> requests() const;

 private:
  void record(const httplib::Request& request);

  std::unique_ptr<httplib::Server> server_;
  bool secure_ = false;
  socket_t listening_ = INVALID_SOCKET;  // told by cpp-httplib as it makes the socket
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex lock_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace ganvor::testing
