#include "os/instance_channel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "os/channel_frames.h"

namespace ganvor::os {
namespace {

// A sender that stays silent this long is turned away, so that it cannot
// hold up the ones after it.
constexpr timeval kSilenceLimit{.tv_sec = 5, .tv_usec = 0};

std::error_code lastError() { return {errno, std::generic_category()}; }

bool isOurPrivateFolder(const std::string& folder) {
  struct stat status {};
  return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
         (status.st_mode & 077) == 0;
}

// The user's runtime folder, which the system makes for the user alone;
// else a folder of our own in /tmp, which must be the user's alone too,
// since anyone may have made it first.
std::string channelFolder(std::error_code& error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && isOurPrivateFolder(runtime)) return runtime;
  std::string folder = "/tmp/ganvor-" + std::to_string(::geteuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = lastError();
    return {};
  }
  if (!isOurPrivateFolder(folder)) {
    error = std::make_error_code(std::errc::permission_denied);
    return {};
  }
  return folder;
}

struct FileDescriptor {
  int fd = -1;
  explicit FileDescriptor(int descriptor) : fd(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The channel's files in the folder, less their endings.
std::string channelPath(const std::string& folder, std::string_view name) {
  return folder + "/ganvor-" + std::string(name);
}

std::optional<sockaddr_un> socketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

bool peerIsUs(int socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// A step that the signal of another thread cut short is simply taken again.
ReadExactly reader(int socket) {
  return [socket](char* bytes, std::size_t count) {
    return moveExactly(bytes, count, [socket](char* at, std::size_t left) {
      ssize_t got = 0;
      do got = ::recv(socket, at, left, 0);
      while (got < 0 && errno == EINTR);
      return got;
    });
  };
}

WriteExactly writer(int socket) {
  return [socket](const char* bytes, std::size_t count) {
    return moveExactly(bytes, count, [socket](const char* at, std::size_t left) {
      ssize_t sent = 0;
      do sent = ::send(socket, at, left, MSG_NOSIGNAL);
      while (sent < 0 && errno == EINTR);
      return sent;
    });
  };
}

void limitSilence(int socket) {
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &kSilenceLimit, sizeof kSilenceLimit);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &kSilenceLimit, sizeof kSilenceLimit);
}

}  // namespace

struct InstanceChannel::State {
  State(FileDescriptor heldLock, FileDescriptor socket, std::string path)
      : lock(std::move(heldLock)), listener(std::move(socket)), socketPath(std::move(path)) {}
  FileDescriptor lock;  // held while the instance lives; the system lets it go with the process
  FileDescriptor listener;
  std::string socketPath;
  std::atomic<bool> closed{false};
};

InstanceChannel::InstanceChannel(std::unique_ptr<State> state) : state_(std::move(state)) {}

InstanceChannel::~InstanceChannel() {
  close();
  ::unlink(state_->socketPath.c_str());
}

std::unique_ptr<InstanceChannel> InstanceChannel::listen(std::string_view name, std::error_code& error) {
  error.clear();
  std::string folder = channelFolder(error);
  if (error) return nullptr;
  std::string path = channelPath(folder, name);
  std::optional<sockaddr_un> address = socketAddress(path + ".socket");
  if (!address) {
    error = std::make_error_code(std::errc::filename_too_long);
    return nullptr;
  }
  // The lock decides which instance is the one; a socket file left by one
  // that ended without tidying up is then simply replaced.
  FileDescriptor lock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.fd < 0) {
    error = lastError();
    return nullptr;
  }
  if (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) error = lastError();
    return nullptr;
  }
  FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ::unlink(address->sun_path);
  if (listener.fd < 0 || ::bind(listener.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::chmod(address->sun_path, 0600) != 0 || ::listen(listener.fd, 8) != 0) {
    error = lastError();
    return nullptr;
  }
  auto state = std::make_unique<State>(std::move(lock), std::move(listener), address->sun_path);
  return std::unique_ptr<InstanceChannel>(new InstanceChannel(std::move(state)));
}

std::optional<std::string> InstanceChannel::nextMessage(std::size_t largest) {
  while (!state_->closed) {
    FileDescriptor sender(::accept4(state_->listener.fd, nullptr, nullptr, SOCK_CLOEXEC));
    if (sender.fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return std::nullopt;  // shut down by close(), or the listener failed
    }
    if (!peerIsUs(sender.fd)) continue;
    limitSilence(sender.fd);
    if (std::optional<std::string> message = receiveFrame(reader(sender.fd), writer(sender.fd), largest)) {
      return message;
    }
  }
  return std::nullopt;
}

void InstanceChannel::close() {
  // Shutting the listener down ends a wait in accept at once.
  if (!state_->closed.exchange(true)) ::shutdown(state_->listener.fd, SHUT_RDWR);
}

Delivery sendToInstance(std::string_view name, std::string_view message) {
  std::error_code error;
  std::string folder = channelFolder(error);
  std::optional<sockaddr_un> address = socketAddress(channelPath(folder, name) + ".socket");
  if (error || !address) return Delivery::noInstance;
  FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.fd < 0 || ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    return Delivery::noInstance;
  }
  if (!peerIsUs(socket.fd)) return Delivery::refused;
  limitSilence(socket.fd);
  return sendFrame(reader(socket.fd), writer(socket.fd), message);
}

}  // namespace ganvor::os
