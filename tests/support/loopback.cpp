#include "support/loopback.h"

#include <cstdint>
#include <stdexcept>

namespace ganvor::testing {
namespace {

sockaddr_in loopbackAddress(int port) {
#ifdef _WIN32
  // A function-local static runs WSAStartup once, even across threads; a failure is remembered and
  // every later call throws.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) throw std::runtime_error("no sockets");
#endif
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Address and port are stored in network byte order.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

}  // namespace

Socket listenOnLoopback(int& port, int backlog) {
  sockaddr_in address = loopbackAddress(0);
  Socket listener = socket(AF_INET, SOCK_STREAM, 0);
  socklen_t length = sizeof address;
  // The chain stops at the first failing step; a socket already made is closed before throwing.
  if (listener == kNoSocket || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener, backlog) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener != kNoSocket) closeSocket(listener);
    throw std::runtime_error("cannot listen on loopback");
  }
  // The port the system assigned, e.g. 41234, converted back to host order.
  port = ntohs(address.sin_port);
  return listener;
}

Socket connectToLoopback(int port) {
  sockaddr_in address = loopbackAddress(port);
  Socket connection = socket(AF_INET, SOCK_STREAM, 0);
  // A refused or failed connect yields kNoSocket rather than throwing, so callers can poll until a
  // server is up.
  if (connection != kNoSocket && connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    return connection;
  }
  if (connection != kNoSocket) closeSocket(connection);
  return kNoSocket;
}

}  // namespace ganvor::testing
