// A Firefox profile as the browser leaves it for a logged-in seller, made
// at test time: profiles.ini naming it the default, and its cookie store.
#pragma once

#include <filesystem>
#include <vector>

#include "web/cookie.h"

namespace ganvor::testing {

// Writes the profile "test.default" into Firefox's profiles folder, with
// the cookies in its store; gives the profile's folder.
std::filesystem::path makeFirefoxProfile(const std::filesystem::path& profilesFolder,
                                         const std::vector<Cookie>& cookies);

}  // namespace ganvor::testing
