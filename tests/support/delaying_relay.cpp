#include "support/delaying_relay.h"

#include <condition_variable>
#include <deque>
#include <string>

#include "support/loopback.h"

namespace ganvor::testing {
namespace {

using Clock = std::chrono::steady_clock;

void sendAll(Socket socket, const std::string& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    auto count = send(socket, bytes.data() + sent, static_cast<int>(bytes.size() - sent), kSendFlags);
    if (count <= 0) return;
    sent += static_cast<std::size_t>(count);
  }
}

// One direction of a connection: a reader takes the bytes as they come and
// stamps each piece with the time it may arrive; a writer hands them on then.
class Pipe {
 public:
  Pipe(Socket from, Socket to, NetworkConditions conditions, Clock::time_point firstArrival)
      : from_(from), to_(to), conditions_(conditions), earliest_(firstArrival) {}

  void read() {
    char buffer[16384];
    for (;;) {
      auto count = recv(from_, buffer, sizeof buffer, 0);
      std::lock_guard lock(lock_);
      if (count <= 0) {
        ended_ = true;
        arrived_.notify_all();
        return;
      }
      auto arrival = std::max(Clock::now() + conditions_.roundTrip / 2, earliest_);
      if (conditions_.bytesPerSecond > 0) {
        auto sending = std::chrono::microseconds(static_cast<long long>(count) * 1000000 /
                                                 static_cast<long long>(conditions_.bytesPerSecond));
        arrival = std::max(arrival, earliest_) + sending;
      }
      earliest_ = arrival;
      pieces_.push_back({arrival, std::string(buffer, static_cast<std::size_t>(count))});
      arrived_.notify_all();
    }
  }

  void write() {
    for (;;) {
      std::unique_lock lock(lock_);
      arrived_.wait(lock, [this] { return !pieces_.empty() || ended_; });
      if (pieces_.empty()) break;
      auto [arrival, bytes] = std::move(pieces_.front());
      pieces_.pop_front();
      lock.unlock();
      std::this_thread::sleep_until(arrival);
      sendAll(to_, bytes);
    }
    shutdown(to_, kShutWrite);  // the end of the stream arrives after its last byte
  }

 private:
  struct Piece {
    Clock::time_point arrival;
    std::string bytes;
  };
  Socket from_;
  Socket to_;
  NetworkConditions conditions_;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::deque<Piece> pieces_;
  Clock::time_point earliest_;
  bool ended_ = false;
};

// Closing with a zero linger time sends a reset rather than an orderly end.
void resetOnFirstBytes(Socket client) {
  pollfd waiting{client, POLLIN, 0};
  char buffer[16384];
  if (pollSockets(&waiting, 1, 5000) > 0) recv(client, buffer, sizeof buffer, 0);
  linger abrupt{1, 0};
  setsockopt(client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abrupt), sizeof abrupt);
  closeSocket(client);
}

}  // namespace

struct DelayingRelay::Connection {
  Socket client = kNoSocket;
  Socket server = kNoSocket;
  bool ended = false;  // under the relay's lock
  std::thread thread;
};

DelayingRelay::DelayingRelay(int targetPort, NetworkConditions conditions)
    : targetPort_(targetPort), conditions_(conditions), listener_(listenOnLoopback(port_, 64)) {
  acceptor_ = std::thread([this] { acceptConnections(); });
}

// A connection closes its sockets under the lock, so none is shut down here
// after its number went to another socket.
DelayingRelay::~DelayingRelay() {
  std::list<std::shared_ptr<Connection>> open;
  {
    std::lock_guard lock(lock_);
    stopping_ = true;
    open.swap(connections_);
    for (const auto& connection : open) {
      if (connection->ended) continue;
      shutdown(connection->client, kShutBoth);
      shutdown(connection->server, kShutBoth);
    }
  }
  acceptor_.join();
  for (const auto& connection : open) connection->thread.join();
  closeSocket(listener_);
}

void DelayingRelay::acceptConnections() {
  for (;;) {
    {
      std::lock_guard lock(lock_);
      if (stopping_) return;
    }
    pollfd waiting{listener_, POLLIN, 0};
    if (pollSockets(&waiting, 1, 50) <= 0) continue;
    Socket client = accept(listener_, nullptr, nullptr);
    if (client == kNoSocket) continue;
    if (accepted_++ < conditions_.resetConnections) {
      resetOnFirstBytes(client);
      continue;
    }
    Socket server = connectToLoopback(targetPort_);
    if (server == kNoSocket) {
      closeSocket(client);
      continue;
    }
    for (Socket socket : {client, server}) {
      int on = 1;
      setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    }
    auto connection = std::make_shared<Connection>();
    connection->client = client;
    connection->server = server;
    std::lock_guard lock(lock_);
    if (stopping_) {
      closeSocket(client);
      closeSocket(server);
      return;
    }
    reapEndedConnections();
    connections_.push_back(connection);
    connection->thread = std::thread([this, connection] { relay(connection); });
  }
}

// The client's first bytes leave once its handshake's round trip is done.
void DelayingRelay::relay(const std::shared_ptr<Connection>& connection) {
  const Clock::time_point handshakeDone = Clock::now() + conditions_.roundTrip;
  Pipe up(connection->client, connection->server, conditions_, handshakeDone + conditions_.roundTrip / 2);
  Pipe down(connection->server, connection->client, conditions_, Clock::time_point());
  std::thread threads[] = {std::thread([&up] { up.read(); }), std::thread([&up] { up.write(); }),
                           std::thread([&down] { down.read(); }), std::thread([&down] { down.write(); })};
  for (std::thread& thread : threads) thread.join();
  std::lock_guard lock(lock_);
  closeSocket(connection->client);
  closeSocket(connection->server);
  connection->ended = true;
}

// With the lock held: the threads of connections that ended are joined, so
// that a long run of short connections does not pile them up.
void DelayingRelay::reapEndedConnections() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if ((*it)->ended) {
      (*it)->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ganvor::testing
