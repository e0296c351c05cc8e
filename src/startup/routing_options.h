// The options both front ends take to route the platform hosts elsewhere,
// for the sample shop: "--connect-to HOST:PORT:HOST2:PORT2", any number of
// times, and "--cacert FILE"; and, for the benchmarks, "--pictures-ahead N"
// and "--fresh-connections". A seller runs the programs without them, but
// may give "--retries N": how often a picture whose failure may pass is
// fetched again, and name the browser login the requests carry:
// "--cookies FILE" or "--cookies-from-browser BROWSER[:PROFILE]".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cookies/browser_login.h"
#include "web/internet.h"

namespace ganvor {

struct RoutingOptions {
  WebSettings web;                   // the default settings with what the options give
  std::optional<LoginSource> login;  // the login named, still to be read
  std::vector<std::string> other;    // every other argument, in order; an option without its value stays here
  std::string refused;               // why an option was refused, such as "--retries takes a count from 0 to 10"
};

// Takes the routing options out of the arguments (without the program's name).
RoutingOptions takeRoutingOptions(std::span<const std::string> arguments);

}  // namespace ganvor
