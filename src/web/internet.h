// The process-wide internet session under every request: one shared cache
// of DNS answers and TLS sessions, and the settings every request applies.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace ganvor {

struct WebSettings {
  // How long connecting (name lookup included) may take.
  std::chrono::milliseconds connectTimeout{std::chrono::seconds(20)};
  // A transfer that moves less than one byte per second for this long has
  // stalled and is ended, so that a silent server never holds a caller.
  std::chrono::seconds stallTimeout{30};

  // Tests, the demo and the benchmarks only: "HOST:PORT:HOST2:PORT2" entries
  // that connect a real host name to another address, and the certificate
  // authority file that verifies those servers. Production sets neither.
  std::vector<std::string> connectTo;
  std::string certificateAuthorityFile;
};

// Replaces the settings; requests that start afterwards use them.
void configureWeb(WebSettings settings);

WebSettings webSettings();

}  // namespace ganvor
