#include "web/fault_routes.h"

#include <chrono>
#include <thread>

namespace ganvor::testing {

const std::string kLargeBody = [] {
  std::string body;
  for (int i = 0; body.size() < 300000; ++i) body += std::to_string(i) + ",";
  return body;
}();

void addFaultRoutes(httplib::Server& server, const std::atomic<bool>& stopping) {
  server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content("<html>not here</html>", "text/html");
  });
  server.Get("/old", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/new"); });
  server.Get("/to-ftp",
             [](const httplib::Request&, httplib::Response& response) { response.set_redirect("ftp://127.0.0.1/x"); });
  // Answers the status, with the query as its Retry-After when there is one.
  server.Get("/status/([0-9]+)", [](const httplib::Request& request, httplib::Response& response) {
    response.status = std::stoi(request.matches[1]);
    if (request.has_param("retry-after")) response.set_header("Retry-After", request.get_param_value("retry-after"));
    response.set_content("status page", "text/html");
  });
  server.Get("/large", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(kLargeBody, "text/plain");
  });
  server.Get("/cut", [](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(1000, "image/jpeg", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
      if (offset > 0) return false;  // breaks the connection after the first 400 bytes
      sink.write(std::string(400, 'x').data(), 400);
      return true;
    });
  });
  // With ?abrupt, the body's end is the connection closed without TLS's
  // close_notify, as many servers end an answer without a length.
  server.Get("/unsized", [](const httplib::Request& request, httplib::Response& response) {
    bool abrupt = request.has_param("abrupt");
    response.set_content_provider("text/plain", [abrupt](std::size_t offset, httplib::DataSink& sink) {
      if (offset >= kLargeBody.size()) {
        if (abrupt) return false;
        sink.done();
      } else {
        std::size_t piece = std::min<std::size_t>(7000, kLargeBody.size() - offset);
        sink.write(kLargeBody.data() + offset, piece);
      }
      return true;
    });
  });
  // In chunks; with ?cut the connection closes before the last chunk, the
  // body's end never said.
  server.Get("/chunked", [](const httplib::Request& request, httplib::Response& response) {
    bool cut = request.has_param("cut");
    response.set_chunked_content_provider("image/jpeg", [cut](std::size_t offset, httplib::DataSink& sink) {
      std::size_t piece = std::min<std::size_t>(7000, kLargeBody.size() - offset);
      if (offset + piece >= kLargeBody.size()) {
        if (cut) return false;
        sink.write(kLargeBody.data() + offset, piece);
        sink.done();
        return true;
      }
      sink.write(kLargeBody.data() + offset, piece);
      return true;
    });
  });
  server.Get("/stall", [&stopping](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(4, "text/plain", [&stopping](std::size_t, std::size_t, httplib::DataSink& sink) {
      // Silence after the headers; a client that waits it out gets the whole body.
      for (int i = 0; i < 400 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      sink.write("late", 4);
      return true;
    });
  });
  server.Get("/trickle", [&stopping](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(1000, "image/jpeg", [&stopping](std::size_t, std::size_t, httplib::DataSink& sink) {
      // Two bytes a second: never slow enough to count as stalled.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      sink.write("x", 1);
      return !stopping;
    });
  });
  server.Get(".*", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content("page at " + request.path, "text/html");
  });
}

}  // namespace ganvor::testing
