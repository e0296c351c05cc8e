#include "support/raw_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback.h"

namespace ganvor::testing {

RawServer::RawServer(std::string reply) : reply_(std::move(reply)), listener_(listenOnLoopback(port_, 16)) {
  thread_ = std::thread([this] { serve(); });
}

RawServer::~RawServer() {
  stopping_ = true;
  thread_.join();
  close(listener_);
}

std::vector<std::string> RawServer::requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

void RawServer::serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, 50) <= 0) continue;
    int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd readable{connection, POLLIN, 0};
      if (poll(&readable, 1, 2000) <= 0) break;
      ssize_t count = recv(connection, buffer, sizeof buffer, 0);
      if (count <= 0) break;
      head.append(buffer, static_cast<std::size_t>(count));
    }
    {
      std::lock_guard<std::mutex> guard(lock_);
      requests_.push_back(head);
    }
    send(connection, reply_.data(), reply_.size(), MSG_NOSIGNAL);
    close(connection);
  }
}

}  // namespace ganvor::testing
