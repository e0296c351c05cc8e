#include "startup/routing_options.h"

namespace ganvor {

RoutingOptions takeRoutingOptions(std::span<const std::string> arguments) {
  RoutingOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    bool hasValue = i + 1 < arguments.size();
    if (argument == "--connect-to" && hasValue) {
      options.web.connectTo.push_back(arguments[++i]);
    } else if (argument == "--cacert" && hasValue) {
      options.web.certificateAuthorityFile = arguments[++i];
    } else {
      options.other.push_back(argument);
    }
  }
  return options;
}

}  // namespace ganvor
