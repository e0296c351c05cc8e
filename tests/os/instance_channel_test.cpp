#include "os/instance_channel.h"

#include <gtest/gtest.h>

#include <future>
#include <random>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include "os/windows/user_only.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include "os/posix/scoped_variable.h"
#endif

namespace ganvor::os {
namespace {

// A name of this run's own, so that test programs run side by side never meet.
std::string channelName(const std::string& test) { return test + "-" + std::to_string(std::random_device{}()); }

std::unique_ptr<InstanceChannel> listenOrFail(const std::string& name) {
  std::error_code error;
  std::unique_ptr<InstanceChannel> channel = InstanceChannel::listen(name, error);
  EXPECT_FALSE(error) << error.message();
  return channel;
}

TEST(InstanceChannel, TheFirstListensAndTheNextFindsItTaken) {
  std::string name = channelName("taken");
  std::unique_ptr<InstanceChannel> first = listenOrFail(name);
  ASSERT_NE(first, nullptr);
  std::error_code error;
  EXPECT_EQ(InstanceChannel::listen(name, error), nullptr);
  EXPECT_FALSE(error) << "another instance is no failure: " << error.message();
  first.reset();
  // Once the instance is gone, a later start is the instance, whatever it left.
  EXPECT_NE(listenOrFail(name), nullptr);
}

TEST(InstanceChannel, MessagesArriveWholeAndOversizeOnesAreRefused) {
  std::string name = channelName("messages");
  std::unique_ptr<InstanceChannel> channel = listenOrFail(name);
  ASSERT_NE(channel, nullptr);
  std::string large(3 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 256);
  const std::size_t largest = 4 << 20;

  auto sent = std::async(std::launch::async, [&] {
    return std::vector<Delivery>{sendToInstance(name, large), sendToInstance(name, std::string(largest + 1, 'x')),
                                 sendToInstance(name, ""), sendToInstance(name, "last")};
  });
  EXPECT_EQ(channel->nextMessage(largest), large);
  EXPECT_EQ(channel->nextMessage(largest), "");  // the oversize one was turned away in between
  EXPECT_EQ(channel->nextMessage(largest), "last");
  EXPECT_EQ(sent.get(),
            (std::vector<Delivery>{Delivery::delivered, Delivery::refused, Delivery::delivered, Delivery::delivered}));
}

TEST(InstanceChannel, NobodyListeningIsSaidAndClosingEndsTheWait) {
  std::string name = channelName("nobody");
  EXPECT_EQ(sendToInstance(name, "page"), Delivery::noInstance);
  std::unique_ptr<InstanceChannel> channel = listenOrFail(name);
  ASSERT_NE(channel, nullptr);
  auto waiting = std::async(std::launch::async, [&] { return channel->nextMessage(100); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // most often already waiting; either way it must end
  channel->close();
  EXPECT_EQ(waiting.get(), std::nullopt);
  EXPECT_EQ(channel->nextMessage(100), std::nullopt);
}

#ifdef _WIN32
// A sender that hands a whole message over but never reads the answer nor
// lets go of the pipe holds the channel no longer than the silence limit:
// the message arrives, the next sender is served and closing ends the wait.
TEST(InstanceChannel, ASenderThatNeverReadsTheAnswerHoldsNothingUp) {
  std::string name = channelName("deaf");
  std::unique_ptr<InstanceChannel> channel = listenOrFail(name);
  ASSERT_NE(channel, nullptr);
  const std::wstring path =
      L"\\\\.\\pipe\\ganvor-" + std::wstring(name.begin(), name.end()) + L"-" + windows_detail::userSid();
  HANDLE deaf = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(deaf, INVALID_HANDLE_VALUE);
  const char frame[] = {4, 0, 0, 0, 0, 0, 0, 0, 'd', 'e', 'a', 'f'};
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(deaf, frame, sizeof frame, &written, nullptr));
  EXPECT_EQ(channel->nextMessage(100), "deaf");
  auto next = std::async(std::launch::async, [&] { return sendToInstance(name, "next"); });
  EXPECT_EQ(channel->nextMessage(100), "next");
  EXPECT_EQ(next.get(), Delivery::delivered);
  ::CloseHandle(deaf);
  channel->close();
  EXPECT_EQ(channel->nextMessage(100), std::nullopt);
}
#endif

#ifndef _WIN32
// Without the runtime folder the system makes for the user, the channel
// lives in a folder of its own that must be the user's alone.
TEST(InstanceChannel, TheSocketIsTheUsersAlone) {
  ScopedVariable noRuntimeFolder("XDG_RUNTIME_DIR", std::nullopt);
  std::string name = channelName("private");
  std::unique_ptr<InstanceChannel> channel = listenOrFail(name);
  ASSERT_NE(channel, nullptr);
  std::string folder = "/tmp/ganvor-" + std::to_string(::geteuid());
  struct stat status {};
  ASSERT_EQ(::stat((folder + "/ganvor-" + name + ".socket").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 077, 0u);
}
#endif

}  // namespace
}  // namespace ganvor::os
