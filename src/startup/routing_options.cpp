#include "startup/routing_options.h"

#include <charconv>

namespace ganvor {
namespace {

// A count of at least the least, as the whole argument gives it.
bool readCount(const std::string& argument, int least, int& count) {
  int value = 0;
  auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), value);
  if (error != std::errc() || end != argument.data() + argument.size() || value < least) return false;
  count = value;
  return true;
}

}  // namespace

RoutingOptions takeRoutingOptions(std::span<const std::string> arguments) {
  RoutingOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    bool hasValue = i + 1 < arguments.size();
    if (argument == "--connect-to" && hasValue) {
      options.web.connectTo.push_back(arguments[++i]);
    } else if (argument == "--cacert" && hasValue) {
      options.web.certificateAuthorityFile = arguments[++i];
    } else if (argument == "--pictures-ahead" && hasValue &&
               readCount(arguments[i + 1], 1, options.web.picturesAhead)) {
      ++i;
    } else if (argument == "--retries" && hasValue && readCount(arguments[i + 1], 0, options.web.pictureRetries)) {
      ++i;
    } else if (argument == "--fresh-connections") {
      options.web.freshConnections = true;
    } else {
      options.other.push_back(argument);
    }
  }
  return options;
}

}  // namespace ganvor
