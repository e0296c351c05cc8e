// nghttpd, Debian's HTTP/2 server, on a loopback port, serving the files of
// a folder under a certificate of the test authority. It speaks nothing but
// HTTP/2 (a client that offers only HTTP/1.1 gets no answer), so whatever it
// answered went over HTTP/2.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_authority.h"

namespace ganvor::testing {

class Http2Server {
 public:
  // Starts the server and waits until it takes connections; throws when it cannot.
  Http2Server(const ServerCertificate& certificate, const std::filesystem::path& documents);
  ~Http2Server();
  Http2Server(const Http2Server&) = delete;
  Http2Server& operator=(const Http2Server&) = delete;

  int port() const { return port_; }

  struct Request {
    int connection;  // the server's number for the connection that carried it
    std::string path;
  };
  // Every request so far, in the order they arrived.
  std::vector<Request> requests() const;

 private:
  bool start(const ServerCertificate& certificate, const std::filesystem::path& documents);

  std::filesystem::path log_;
  pid_t process_ = -1;
  int port_ = 0;
};

}  // namespace ganvor::testing
