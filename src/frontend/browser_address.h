// Which addresses a window hands to the browser: only http and https ones
// with a host. The notice page's addresses come from the web, and the shell
// would run whatever else it is given.
#pragma once

#include <string_view>

namespace ganvor::frontend {

bool mayOpenInBrowser(std::string_view utf8Address);

}  // namespace ganvor::frontend
