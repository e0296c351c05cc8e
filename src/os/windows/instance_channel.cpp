#include "os/instance_channel.h"

#include <windows.h>

#include <atomic>

#include "os/channel_frames.h"
#include "os/windows/user_only.h"

namespace ganvor::os {
namespace {

using windows_detail::UserOnlySecurity;
using windows_detail::userSid;

// A sender that stays silent this long is turned away, so that it cannot
// hold up the ones after it.
constexpr DWORD kSilenceLimitMs = 5000;

struct Handle {
  HANDLE handle = nullptr;
  explicit Handle(HANDLE h) : handle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle != nullptr) ::CloseHandle(handle);
  }
};

// What one read or write of the pipe moves at most.
DWORD chunkOf(std::size_t left) { return left > 65536 ? 65536 : static_cast<DWORD>(left); }

std::wstring pipeName(std::string_view name, const std::wstring& sid) {
  return L"\\\\.\\pipe\\ganvor-" + std::wstring(name.begin(), name.end()) + L"-" + sid;
}

// Whether the instance at the pipe's other end runs as this user: another
// user could make a pipe of the same name first, to be handed what is meant
// for us.
bool servedByUs(HANDLE pipe, const std::wstring& sid) {
  ULONG server = 0;
  if (!::GetNamedPipeServerProcessId(pipe, &server)) return false;
  Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, server));
  return process.handle != nullptr && userSid(process.handle) == sid;
}

// Runs one overlapped step on the pipe to its end; false when it fails, the
// stop event is set or the sender is silent too long, the step then cancelled.
bool finish(HANDLE pipe, OVERLAPPED& step, BOOL started, HANDLE stop, DWORD* moved) {
  if (!started && ::GetLastError() != ERROR_IO_PENDING) return false;
  HANDLE events[] = {step.hEvent, stop};
  if (::WaitForMultipleObjects(2, events, FALSE, kSilenceLimitMs) != WAIT_OBJECT_0) {
    ::CancelIoEx(pipe, &step);
    ::GetOverlappedResult(pipe, &step, moved, TRUE);
    return false;
  }
  return ::GetOverlappedResult(pipe, &step, moved, FALSE) != 0;
}

}  // namespace

struct InstanceChannel::State {
  State(HANDLE createdPipe, HANDLE stopEvent, HANDLE stepEvent) : pipe(createdPipe), stop(stopEvent), step(stepEvent) {}
  Handle pipe;
  Handle stop;  // set by close()
  Handle step;  // the overlapped steps' own event
  std::atomic<bool> closed{false};
};

InstanceChannel::InstanceChannel(std::unique_ptr<State> state) : state_(std::move(state)) {}

InstanceChannel::~InstanceChannel() { close(); }

std::unique_ptr<InstanceChannel> InstanceChannel::listen(std::string_view name, std::error_code& error) {
  error.clear();
  UserOnlySecurity security(UserOnlySecurity::Inheritance::none);
  if (security.attributes() == nullptr) {
    error = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
    return nullptr;
  }
  HANDLE pipe = ::CreateNamedPipeW(pipeName(name, security.sid()).c_str(),
                                   PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                   4096, 4096, 0, security.attributes());
  DWORD failure = ::GetLastError();
  if (pipe == INVALID_HANDLE_VALUE) {
    // The first instance of the name is someone's already.
    if (failure != ERROR_ACCESS_DENIED && failure != ERROR_PIPE_BUSY) {
      error = std::error_code(static_cast<int>(failure), std::system_category());
    }
    return nullptr;
  }
  auto state = std::make_unique<State>(pipe, ::CreateEventW(nullptr, TRUE, FALSE, nullptr),
                                       ::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  return std::unique_ptr<InstanceChannel>(new InstanceChannel(std::move(state)));
}

std::optional<std::string> InstanceChannel::nextMessage(std::size_t largest) {
  HANDLE pipe = state_->pipe.handle;
  auto step = [&](auto&& start) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = state_->step.handle;
    ::ResetEvent(overlapped.hEvent);
    DWORD moved = 0;
    BOOL started = start(&overlapped);
    return finish(pipe, overlapped, started, state_->stop.handle, &moved) ? moved : DWORD{0};
  };
  ReadExactly read = [&](char* bytes, std::size_t count) {
    return moveExactly(bytes, count, [&](char* at, std::size_t left) {
      return step([&](OVERLAPPED* o) { return ::ReadFile(pipe, at, chunkOf(left), nullptr, o); });
    });
  };
  WriteExactly write = [&](const char* bytes, std::size_t count) {
    return moveExactly(bytes, count, [&](const char* at, std::size_t left) {
      return step([&](OVERLAPPED* o) { return ::WriteFile(pipe, at, chunkOf(left), nullptr, o); });
    });
  };
  while (!state_->closed) {
    OVERLAPPED connect{};
    connect.hEvent = state_->step.handle;
    ::ResetEvent(connect.hEvent);
    BOOL started = ::ConnectNamedPipe(pipe, &connect);
    // Waiting for a sender has no time limit, only the stop.
    if (!started && ::GetLastError() == ERROR_IO_PENDING) {
      HANDLE events[] = {connect.hEvent, state_->stop.handle};
      if (::WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
        ::CancelIoEx(pipe, &connect);
        return std::nullopt;
      }
    } else if (!started && ::GetLastError() != ERROR_PIPE_CONNECTED) {
      return std::nullopt;
    }
    std::optional<std::string> message = receiveFrame(read, write, largest);
    // Disconnecting throws away what the sender has not read yet, the
    // answer among it; FlushFileBuffers would wait for a sender that never
    // reads for ever. So the sender's end of the pipe is awaited, which it
    // reaches once it has the answer, within the silence limit.
    char more = 0;
    if (message) step([&](OVERLAPPED* o) { return ::ReadFile(pipe, &more, 1, nullptr, o); });
    ::DisconnectNamedPipe(pipe);
    if (message) return message;
  }
  return std::nullopt;
}

void InstanceChannel::close() {
  state_->closed = true;
  ::SetEvent(state_->stop.handle);
}

Delivery sendToInstance(std::string_view name, std::string_view message) {
  std::wstring sid = userSid();
  std::wstring path = pipeName(name, sid);
  HANDLE opened = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 2 && opened == INVALID_HANDLE_VALUE; ++attempt) {
    // Identification only: the instance may ask who we are, not act as us.
    opened = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (opened == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_PIPE_BUSY) {
      ::WaitNamedPipeW(path.c_str(), kSilenceLimitMs);  // another sender is being served
    } else if (opened == INVALID_HANDLE_VALUE) {
      return Delivery::noInstance;
    }
  }
  Handle pipe(opened);
  if (pipe.handle == nullptr) return Delivery::noInstance;
  if (!servedByUs(pipe.handle, sid)) return Delivery::refused;
  ReadExactly read = [&](char* bytes, std::size_t count) {
    return moveExactly(bytes, count, [&](char* at, std::size_t left) {
      DWORD got = 0;
      return ::ReadFile(pipe.handle, at, chunkOf(left), &got, nullptr) ? got : DWORD{0};
    });
  };
  WriteExactly write = [&](const char* bytes, std::size_t count) {
    return moveExactly(bytes, count, [&](const char* at, std::size_t left) {
      DWORD sent = 0;
      return ::WriteFile(pipe.handle, at, chunkOf(left), &sent, nullptr) ? sent : DWORD{0};
    });
  };
  return sendFrame(read, write, message);
}

}  // namespace ganvor::os
