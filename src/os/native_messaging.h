// Where the browsers look for the user's native-messaging hosts: on Windows
// each browser's key among the user's registry keys names the host's
// manifest file, which lies in the user's own application data. On Linux
// the package puts the manifests in the browsers' system folders, for every
// user, so nothing is done here.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace ganvor::os {

// Writes the manifests, the Chromium family's (Chrome, Chromium, Edge) and
// Firefox's, where they differ from what stands, and names them to the
// browsers under the host's name, which the browsers take in ASCII.
std::error_code registerNativeMessagingHost(const std::string& name, std::string_view chromiumManifest,
                                            std::string_view firefoxManifest);

}  // namespace ganvor::os
