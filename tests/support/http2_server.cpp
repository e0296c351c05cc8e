/*
 * Runs nghttpd as a child process on a free loopback port, with its stdout and stderr in a log
 * beside the certificate. The constructor waits until the port accepts connections. requests()
 * reads the log back. A start whose server dies early or never answers is retried on a fresh port.
 * The destructor terminates and reaps the process, then deletes the log.
 */
#include "support/http2_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>

#include "support/loopback.h"

extern char** environ;

namespace ganvor::testing {
namespace {

// True only when a connection could be made; it is closed at once.
bool takesConnections(int port) {
  Socket socket = connectToLoopback(port);
  if (socket != kNoSocket) closeSocket(socket);
  return socket != kNoSocket;
}

// A loopback port free a moment ago.
int freePort() {
  // Listening lets the system pick a port; closing frees it for nghttpd, though nothing holds it
  // in between.
  int port = 0;
  closeSocket(listenOnLoopback(port, 1));
  return port;
}

}  // namespace

// The process id in the log's name keeps apart the logs of test processes that share the
// certificate folder.
Http2Server::Http2Server(const ServerCertificate& certificate, const std::filesystem::path& documents)
    : log_(certificate.certificateFile.parent_path() / ("nghttpd-" + std::to_string(getpid()) + ".log")) {
  // Another program may take the free port before the server does; then it tries another.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (start(certificate, documents)) return;
  }
  throw std::runtime_error("nghttpd did not start");
}

bool Http2Server::start(const ServerCertificate& certificate, const std::filesystem::path& documents) {
  port_ = freePort();
  std::vector<std::string> arguments{"nghttpd",
                                     "--verbose",
                                     "--address=127.0.0.1",
                                     "--htdocs=" + documents.string(),
                                     std::to_string(port_),
                                     certificate.keyFile.string(),
                                     certificate.certificateFile.string()};
  std::vector<char*> argv;
  // argv points into `arguments`, which must stay alive until posix_spawnp has run.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t output;
  posix_spawn_file_actions_init(&output);
  // The log is opened as stdout first, then stderr is made a copy of it, so both streams land in
  // one file.
  posix_spawn_file_actions_addopen(&output, STDOUT_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&output, STDOUT_FILENO, STDERR_FILENO);
  int result = posix_spawnp(&process_, "nghttpd", &output, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&output);
  // Failing to run the program at all throws rather than returning false, so it is not retried.
  if (result != 0) throw std::runtime_error("nghttpd cannot be run; is nghttp2-server installed?");
  // Checks every 10 ms, up to 500 times (about five seconds). A child that has already exited, for
  // one whose port was taken, is reaped and reported as false, so the constructor tries again.
  for (int wait = 0; wait < 500; ++wait) {
    if (takesConnections(port_)) return true;
    if (waitpid(process_, nullptr, WNOHANG) == process_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // After the wait runs out, the process is killed and reaped so that no zombie is left before the
  // retry.
  kill(process_, SIGKILL);
  waitpid(process_, nullptr, 0);
  return false;
}

Http2Server::~Http2Server() {
  // Waits for the exit before removing the log the process still writes to.
  kill(process_, SIGTERM);
  waitpid(process_, nullptr, 0);
  std::filesystem::remove(log_);
}

// The verbose log has a line per request header the server received, such as
// "[id=1] [  0.506] recv (stream_id=1) :path: /p1.jpg".
std::vector<Http2Server::Request> Http2Server::requests() const {
  // regex_match needs the whole line to match, and only :path: lines count, so each request yields
  // one entry of connection id and path.
  static const std::regex pathLine(R"(^\[id=(\d+)\] \[ *[0-9.]+\] recv \(stream_id=\d+\) :path: (.*)$)");
  std::vector<Request> found;
  std::ifstream log(log_);
  std::smatch match;
  for (std::string line; std::getline(log, line);) {
    if (std::regex_match(line, match, pathLine)) found.push_back({std::stoi(match[1].str()), match[2].str()});
  }
  return found;
}

}  // namespace ganvor::testing
