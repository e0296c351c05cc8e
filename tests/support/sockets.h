// The few socket calls the test servers make, alike on both systems.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace ganvor::testing {

#ifdef _WIN32
using Socket = SOCKET;
inline constexpr Socket kNoSocket = INVALID_SOCKET;
inline constexpr int kSendFlags = 0;
inline constexpr int kShutWrite = SD_SEND;
inline constexpr int kShutBoth = SD_BOTH;
inline int closeSocket(Socket socket) { return closesocket(socket); }
inline int pollSockets(pollfd* sockets, unsigned long count, int timeoutMs) {
  return WSAPoll(sockets, count, timeoutMs);
}
#else
using Socket = int;
inline constexpr Socket kNoSocket = -1;
inline constexpr int kSendFlags = MSG_NOSIGNAL;  // a peer gone is an error, not a signal
inline constexpr int kShutWrite = SHUT_WR;
inline constexpr int kShutBoth = SHUT_RDWR;
inline int closeSocket(Socket socket) { return close(socket); }
inline int pollSockets(pollfd* sockets, nfds_t count, int timeoutMs) { return poll(sockets, count, timeoutMs); }
#endif

}  // namespace ganvor::testing
