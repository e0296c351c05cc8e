#include "startup/routing_options.h"

#include <charconv>
#include <string_view>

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

// The options that set a count, and the least each takes.
struct CountOption {
  std::string_view name;
  int least;
  int WebSettings::*setting;
};
constexpr CountOption kCountOptions[] = {
    {"--pictures-ahead", 1, &WebSettings::picturesAhead},
    {"--retries", 0, &WebSettings::pictureRetries},
};

// Whether the option is one of them and the value a count it takes.
bool takeCount(const std::string& option, const std::string& value, WebSettings& web) {
  for (const CountOption& count : kCountOptions) {
    if (option == count.name) return readCount(value, count.least, web.*count.setting);
  }
  return false;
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
    } else if (hasValue && takeCount(argument, arguments[i + 1], options.web)) {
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
