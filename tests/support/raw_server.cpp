/*
 * One thread accepts connections one at a time. It reads until the blank line that ends the head,
 * records what it read under the mutex, sends the canned reply and closes the connection. The
 * destructor sets stopping_, which the loop notices within one 50 ms poll, then joins the thread
 * before closing the listener.
 */
#include "support/raw_server.h"

#include "support/loopback.h"

namespace ganvor::testing {

RawServer::RawServer(std::string reply) : reply_(std::move(reply)), listener_(listenOnLoopback(port_, 16)) {
  // The thread starts only after every member, the listener included, is ready.
  thread_ = std::thread([this] { serve(); });
}

RawServer::~RawServer() {
  stopping_ = true;
  // Joining before closing keeps serve() from polling a closed listener.
  thread_.join();
  closeSocket(listener_);
}

std::vector<std::string> RawServer::requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

void RawServer::serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    // Timeouts and errors go round again so stopping_ is checked.
    if (pollSockets(&waiting, 1, 50) <= 0) continue;
    Socket connection = accept(listener_, nullptr, nullptr);
    if (connection == kNoSocket) continue;
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd readable{connection, POLLIN, 0};
      // A peer silent for two seconds, or one that closes, ends the read; whatever arrived is
      // recorded.
      if (pollSockets(&readable, 1, 2000) <= 0) break;
      int count = static_cast<int>(recv(connection, buffer, sizeof buffer, 0));
      if (count <= 0) break;
      head.append(buffer, static_cast<std::size_t>(count));
    }
    {
      std::lock_guard<std::mutex> guard(lock_);
      requests_.push_back(head);
    }
    // The reply goes out in one send, whatever the request held.
    send(connection, reply_.data(), static_cast<int>(reply_.size()), kSendFlags);
    closeSocket(connection);
  }
}

}  // namespace ganvor::testing
