#include "startup/routing_options.h"

#include <charconv>
#include <string_view>

namespace ganvor {
namespace {

// The options that set a count, and the least and most each takes. More
// retries than ten would only hold a category longer: a picture's retries end
// after a minute anyway.
struct CountOption {
  std::string_view name;
  int least;
  int most;
  int WebSettings::*setting;
};
constexpr CountOption kCountOptions[] = {
    {"--pictures-ahead", 1, 64, &WebSettings::picturesAhead},
    {"--retries", 0, 10, &WebSettings::pictureRetries},
};

// A count within the option's bounds, as the whole argument gives it.
bool readCount(const std::string& argument, const CountOption& option, int& count) {
  int value = 0;
  auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), value);
  if (error != std::errc() || end != argument.data() + argument.size()) return false;
  if (value < option.least || value > option.most) return false;
  count = value;
  return true;
}

// Whether the option is one of them; its value is taken, or refused with the reason.
bool takeCount(const std::string& option, const std::string& value, RoutingOptions& options) {
  for (const CountOption& count : kCountOptions) {
    if (option != count.name) continue;
    if (!readCount(value, count, options.web.*count.setting)) {
      options.refused = std::string(count.name) + " takes a count from " + std::to_string(count.least) + " to " +
                        std::to_string(count.most) + ", not " + value;
    }
    return true;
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
    } else if (argument == "--cookies" && hasValue) {
      options.login = LoginSource{.cookieFile = arguments[++i]};
    } else if (argument == "--cookies-from-browser" && hasValue) {
      options.login = LoginSource::ofBrowser(arguments[++i], options.refused);
    } else if (hasValue && takeCount(argument, arguments[i + 1], options)) {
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
