#include "support/test_server.h"

#include <stdexcept>

namespace ganvor::testing {

std::string RecordedRequest::header(const std::string& name) const {
  auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

namespace {

// Like a real server, a connection carries request after request, the
// server has threads to spare for the connections clients keep open, and it
// sends without waiting for acknowledgements as nginx does on kept
// connections (otherwise the last piece of each answer would wait for the
// client's delayed one). An idle connection waits a second for its next
// request: plenty on loopback, even behind a delaying relay, and no stop
// waits longer for the connections a client keeps.
constexpr std::size_t kRequestsPerConnection = 1000;
constexpr time_t kIdleSeconds = 1;
constexpr std::size_t kThreads = 16;
// cpp-httplib listens with a backlog of 5, which a client's six connections
// to a host at once, beside a page's, overflow now and then: the system then
// drops a handshake, which the client sends again only a second later.
constexpr int kBacklog = 128;

std::unique_ptr<httplib::Server> configured(std::unique_ptr<httplib::Server> server) {
  server->set_keep_alive_max_count(kRequestsPerConnection);
  server->set_keep_alive_timeout(kIdleSeconds);
  server->set_tcp_nodelay(true);
  server->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  return server;
}

}  // namespace

TestServer::TestServer() : server_(configured(std::make_unique<httplib::Server>())) {}

TestServer::TestServer(const ServerCertificate& certificate)
    : server_(configured(std::make_unique<httplib::SSLServer>(certificate.certificateFile.string().c_str(),
                                                              certificate.keyFile.string().c_str()))),
      secure_(true) {}

TestServer::~TestServer() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void TestServer::start() {
  server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
    record(request);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_->set_socket_options([this](socket_t socket) {
    httplib::default_socket_options(socket);
    listening_ = socket;
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
  // Listening again sets the backlog on Linux; Windows keeps its own.
  ::listen(listening_, kBacklog);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // The socket already listens; waiting for the accept loop keeps stop() from racing its start.
  while (!server_->is_running()) std::this_thread::yield();
}

std::string TestServer::origin() const {
  return (secure_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
}

std::vector<RecordedRequest> TestServer::requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

void TestServer::record(const httplib::Request& request) {
  std::lock_guard<std::mutex> guard(lock_);
  requests_.push_back(
      {request.method, request.target, request.version, request.headers, request.body, request.remote_port});
}

}  // namespace ganvor::testing
