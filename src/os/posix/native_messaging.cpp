/*
 * On POSIX, registering a host does nothing and always succeeds.
 */
#include "os/native_messaging.h"

namespace ganvor::os {

std::error_code registerNativeMessagingHost(const std::string&, std::string_view, std::string_view) { return {}; }

}  // namespace ganvor::os
