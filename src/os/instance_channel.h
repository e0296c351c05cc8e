// One channel per user and name, through which other programs of the same
// user hand messages to the one instance of a program that listens: the
// browser's host and a second start of the window program hand their pages
// to the window program that runs. On Linux a local socket in a folder of
// the user's alone, whose peers must be the same user; on Windows a named
// pipe that only the user may open, served by a process of the same user.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace ganvor::os {

class InstanceChannel {
 public:
  // Listens as the one instance under the name. Nothing when another
  // instance listens already, or, with the error set, when the channel
  // cannot be made.
  static std::unique_ptr<InstanceChannel> listen(std::string_view name, std::error_code& error);

  InstanceChannel(const InstanceChannel&) = delete;
  InstanceChannel& operator=(const InstanceChannel&) = delete;
  ~InstanceChannel();

  // Waits for the next whole message of at most `largest` bytes; a sender
  // that says more, stops halfway or stays silent is turned away. Nothing
  // once the channel is closed. From one thread at a time.
  std::optional<std::string> nextMessage(std::size_t largest);
  // Ends the wait of nextMessage and every later one; from any thread.
  void close();

 private:
  struct State;
  explicit InstanceChannel(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

enum class Delivery {
  delivered,   // the instance has the whole message
  noInstance,  // none listens under the name
  refused,     // one listens, but did not take the message
};

// Hands the message to the instance that listens under the name.
Delivery sendToInstance(std::string_view name, std::string_view message);

}  // namespace ganvor::os
